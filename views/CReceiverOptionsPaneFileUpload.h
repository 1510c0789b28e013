#pragma once
// The "File Upload" pane: a file path with a browse button, five radio buttons choosing what to
// upload and the Upload button, which opens that loader through the view (or says why not).

#include <QWidget>
#include <array>

#include "views/ReceiverOptionsUploadDecision.h"
#include "views/UploadLoaderOpener.h"
#include "widgets/RunTimeExceptionReport.h"

class Prompter;
class ReceiverLink;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class CReceiverOptionsPaneFileUpload : public QWidget {
    Q_OBJECT

  public:
    enum ControlId {
        kUploadButton = 1,
        kPathEdit = 1455,
        kReceiverFirmware = 1464,
        kUnifiedFileLoader = 1473,
        kWebpageLoader = 1589,
        kLoadGGM02 = 1467,
        kGeoidHeightMap = 1471,
    };

    // The link, asked whether the receiver is connected, and the prompter, which tells why an
    // upload is refused, must outlive the pane.
    CReceiverOptionsPaneFileUpload(const ReceiverLink& link, Prompter& prompter, QWidget* parent = nullptr);

    void SetView(UploadLoaderOpener* view) { view_ = view; }
    QWidget* Control(int id) const;

    // Unchecks every choice and disables Upload.
    void ResetChoices();
    // A radio button was clicked.
    void OnChoice(UploadChoice choice);
    void OnPathChange();
    void OnUpload();

    // The receiver port or the network input is open.
    bool IsReceiverConnected() const;
    // The receiver port is open over a Bluetooth link.
    bool IsBluetoothConnected() const;

    UploadChoice CheckedChoice() const;
    const RunTimeExceptionReport& ExceptionReport() const { return exceptionReport_; }

  private:
    struct Choice {
        int id;
        UploadChoice choice;
        QRadioButton* button;
    };

    QRadioButton* AddChoice(int id, UploadChoice choice, const char* text);
    void Browse();

    UploadLoaderOpener* view_ = nullptr;
    const ReceiverLink& link_;
    Prompter& prompter_;
    QLineEdit* path_;
    QToolButton* browse_;
    QPushButton* upload_;
    std::array<Choice, 5> choices_{};
    int choiceCount_ = 0;
    RunTimeExceptionReport exceptionReport_;
};
