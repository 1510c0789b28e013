#pragma once
// The multi-image loader's options (template 233): Load Data blocks in flight, the trace
// categories and the trace file. Works on a copy of the settings; Settings() holds the result
// after OK. The eight recovery-test boxes are shown disabled and unchecked; they do nothing.

#include <QDialog>

#include "loaders/tables/UnifileTraceSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

class CUnifileOptions : public QDialog {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 233;
    enum ControlId {
        kEntryExit = 1525,
        kStateMachine = 1173,
        kError = 1179,
        kLoadData = 1175,
        kUser = 1176,
        kCopyToFile = 1527,
        kFileEdit = 1579,
        kBrowse = 1580,
        kRestoreDefaults = 3,
        kOk = 1,
        kCancel = 2,
    };
    static const int kPacketRadioIds[7];
    static const int kTestBoxIds[8];

    CUnifileOptions(const UnifileTraceSettings& settings, QWidget* parent);

    QWidget* Control(int id) const;
    // The settings as the controls show them.
    UnifileTraceSettings Settings() const;

    void OnRestoreDefaults();

  private:
    void Show(const UnifileTraceSettings& settings);
    void OnCopyToFileClicked();
    void OnBrowse();

    QButtonGroup* packets_ = nullptr;
    QCheckBox* entryExit_ = nullptr;
    QCheckBox* stateMachine_ = nullptr;
    QCheckBox* error_ = nullptr;
    QCheckBox* loadData_ = nullptr;
    QCheckBox* user_ = nullptr;
    QCheckBox* copyToFile_ = nullptr;
    QLineEdit* file_ = nullptr;
    QWidget* browse_ = nullptr;
};
