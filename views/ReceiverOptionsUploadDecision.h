#pragma once
// What the upload pane's Upload button does for the checked choice and the receiver's connection:
// open one of the loaders, or refuse with a warning box. No Qt.

enum class UploadChoice { None, ReceiverFirmware, WebpageLoader, UnifiedFileLoader, LoadGGM02, GeoidHeightMap };

struct UploadDecision {
    enum class Action { Refuse, ShowGravityModelLoader, ShowUserGeoidLoader, ShowFirmwareLoader,
                        ShowWebpageLoader, RunMultiImageLoader };
    Action action;
    // For Refuse: the warning box's text and caption; null otherwise.
    const char* text;
    const char* caption;

    // receiverConnected and bluetoothConnected as IsReceiverConnected and IsBluetoothConnected tell.
    static UploadDecision Decide(UploadChoice choice, bool receiverConnected, bool bluetoothConnected);
};
