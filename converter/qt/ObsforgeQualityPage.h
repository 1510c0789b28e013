#pragma once
// Obsforge's "Quality" page: an observation file (a receiver log or RINEX, plain, Compact or
// gzip), optional navigation files and the elevation mask; "Check" runs the quality check on a
// worker, "Stop" asks it to stop. The report shows as facts about the file's epochs, a table per
// system and signal (sorted by a click on a column's title) and the gaps and clock jumps; its text
// summary and JSON can be saved. What came from the file is shown as plain text.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "platform/OwnedWorker.h"
#include "platform/WorkerReporter.h"
#include "quality/QualityCheckJob.h"
#include "quality/QualityReport.h"
#include "quality/QualitySignalTable.h"

class MessageRouter;
class Prompter;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

class ObsforgeQualityPage : public QWidget, private WorkerReporter {
    Q_OBJECT

  public:
    static constexpr char kTitle[] = "Quality";
    static constexpr double kDefaultMaskDeg = 10;

    // engine: the check and its renderings; router: the UI thread's, where the check's reports come
    // back; prompter: the page's message boxes. The router and prompter outlive the page.
    ObsforgeQualityPage(QualityEngine engine, MessageRouter& router, Prompter& prompter, QWidget* parent);
    ~ObsforgeQualityPage() override;

    void SetObservationFile(const QString& path);
    void AddNavigationFiles(const QStringList& paths);
    void OnRemoveNavigationFile();
    // Starts a check of the chosen file; asks for a file when none is chosen.
    void OnCheck();
    void OnStop();
    // From Check until the check's last report.
    bool IsChecking() const { return checking_; }
    // Writes the last report's text summary or JSON to path; false, after saying why, when there is
    // no report or the file cannot be written.
    bool SaveSummary(const QString& path);
    bool SaveJson(const QString& path);

    QLineEdit* FileEdit() const { return file_; }
    QListWidget* NavigationList() const { return navigation_; }
    QDoubleSpinBox* MaskBox() const { return mask_; }
    QPushButton* CheckButton() const { return check_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* SaveSummaryButton() const { return saveSummary_; }
    QPushButton* SaveJsonButton() const { return saveJson_; }
    QProgressBar* Bar() const { return bar_; }
    QLabel* Status() const { return status_; }
    QTableWidget* Table() const { return table_; }
    QListWidget* Events() const { return events_; }
    // The shown value of a fact ("Epochs", "Gaps" ...); empty for a name the page does not show.
    QString FactText(const std::string& name) const;

  private:
    // WorkerReporter, on the UI thread.
    void OnProgress(int percent) override;
    void OnStatus(const std::string&) override {}
    void OnFinished(bool ok, const std::string& text) override;

    void BuildControls();
    void OnBrowseObservations();
    void OnAddNavigation();
    void OnSaveSummaryAs();
    void OnSaveJsonAs();
    void OnSortColumn(int column);
    void Apply(const QualityCheckOutcome& outcome);
    void ShowReport(const QualityReport* report);
    void FillTable();
    bool Save(const QString& path, const QualityEngine::Render& render);
    // Where a saved file goes by default: beside the checked file, named after it.
    QString SuggestedPath(const char* suffix) const;
    void UpdateControls();
    void Tell(const std::string& text, bool error);

    const QualityEngine engine_;
    Prompter& prompter_;
    QLineEdit* file_ = nullptr;
    QListWidget* navigation_ = nullptr;
    QPushButton* addNavigation_ = nullptr;
    QPushButton* removeNavigation_ = nullptr;
    QPushButton* browse_ = nullptr;
    QDoubleSpinBox* mask_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    std::map<std::string, QLabel*> facts_;
    QTableWidget* table_ = nullptr;
    QListWidget* events_ = nullptr;
    QPushButton* saveSummary_ = nullptr;
    QPushButton* saveJson_ = nullptr;

    bool checking_ = false;
    QString checkedPath_;
    std::optional<QualityReport> report_;
    std::optional<QualitySignalTable> rows_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    // Last: stops and joins the check before what its reports reach goes away.
    OwnedWorker worker_;
};
