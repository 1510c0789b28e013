#pragma once
// The "Data Parsing" tool (template 168): the user picks a log, ticks rows of the 17 message
// types and presses Start (one dump file per row) or "Scan for Time Span" (first and last time
// and frame count per row). The DumpWorker does the work on its thread; its reports come back
// through the UI thread handoff. One run at a time: Start and Scan are disabled while one goes on.

#include <QString>
#include <map>
#include <string>

#include "dialogbase/CConfigureBaseDlg.h"
#include "logtools/dump/DumpReporter.h"
#include "logtools/dump/DumpWorker.h"
#include "platform/UiThreadHandoff.h"

class CBrowseEdit;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class DumpZeph : public CConfigureBaseDlg, private DumpReporter {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 168;
    // Room around a time span's text in its cell.
    static constexpr int kSpanCellPadding = 16;

    enum ControlId {
        kFileBox = 1319,
        kScan = 1184,
        kList = 1186,
        kCheckAll = 1183,
        kUncheckAll = 1185,
        kAsciiBox = 1019,
        kPrnList = 1014,
        kTimeStart = 1006,
        kTimeEnd = 1008,
        kInterval = 1013,
        kMatlab = 1335,
        kTruth = 1011,
        kSplit = 1171,
        kProgress = 1324,
        kStatus = 1017,
        kStart = 1251,
        kStop = 1253,
    };
    // Columns of the list.
    enum Column { kColumnCheck, kColumnName, kColumnSubId, kColumnStart, kColumnEnd, kColumnEpochs };

    // The services must outlive the dialog. Created hidden.
    DumpZeph(const ReceiverWindowServices& services, QWidget* parent);
    ~DumpZeph() override;

    // The widget with a control id; null for an unknown id.
    QWidget* Control(int id) const;
    QTreeWidget* List() const { return list_; }
    bool IsRunning() const { return worker_.IsRunning(); }
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

    void OnStart();
    void OnStop();
    void OnScan();
    void OnCheckAll() { SetAllChecks(true); }
    void OnUncheckAll() { SetAllChecks(false); }
    // Enables the controls of an idle dialog, or disables them for a run.
    void EnableControls(bool enable);

  private:
    // DumpReporter, called on the worker's thread: each report becomes a queued call.
    void Progress(int percent) override;
    void Status(const std::string& text) override;
    void Notice(const std::string& text) override;
    void ScanSpan(int row, const DumpTimeSpan& span) override;
    void Finished() override;

    void BuildControls();
    void FillList();
    void SetAllChecks(bool checked);
    std::vector<int> TickedRows() const;
    // Shows text in a box with OK.
    void Tell(const std::string& text);
    // Disables the dialog for the run the worker reports it started; tells when it refused.
    void AfterStart(DumpStartResult result);
    QLineEdit* AddEdit(int id);

    std::map<int, QWidget*> controls_;
    CBrowseEdit* fileBox_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLineEdit* asciiBox_ = nullptr;
    QLineEdit* prnList_ = nullptr;
    QLineEdit* timeStart_ = nullptr;
    QLineEdit* timeEnd_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* truth_ = nullptr;
    QCheckBox* matlab_ = nullptr;
    QCheckBox* split_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLineEdit* status_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* scan_ = nullptr;

    UiThreadHandoff handoff_{Router()};
    DumpWorker worker_{Router(), *this};  // last: joined before the handoff and the controls go
};
