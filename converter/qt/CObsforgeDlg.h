#pragma once
// Obsforge's window: a sorted list of input logs, an output folder and the conversion options.
// Start converts the listed files one after another, each on its own thread through the
// ObsforgeConversionRunner, showing progress, status and leap seconds; a failed file does not
// stop the list, a refused check does. Cancel and Exit ask first, with the conversion held and
// its reports kept back until the answer. The options are kept in the profile store. The program
// adds the "Quality" page beside the conversion's; with one page the window shows no tabs.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "converter/ObsforgeConversionRunner.h"
#include "quality/QualityCheckJob.h"
#include "converter/ObsforgeDlgSettings.h"
#include "logtools/rinex/RinexProgressDisplay.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/qt/RinexFormBoxes.h"
#include "logtools/rinex/qt/RinexJobRun.h"
#include "logtools/rinex/qt/RinexReportHandoff.h"

class ObsforgeQualityPage;
class ProfileStore;
class Prompter;
class QComboBox;
class QGridLayout;
class QListWidget;
class QStackedWidget;
class QTabBar;
class RinexJobPanel;
class RinexStyleBoxes;

class CObsforgeDlg : public QDialog, private RinexReporter {
    Q_OBJECT

  public:
    static constexpr int kProgressRange = kRinexProgressRange;
    static constexpr char kProgramName[] = "Obsforge";
    // The window's class, as the desktop entry's StartupWMClass names it.
    static constexpr char kWindowClass[] = "obsforge";

    // router: the UI thread's, where the conversion's reports come back; profile: where the options
    // are kept (may be null: nothing kept); prompter: asks the window's boxes. All must outlive the
    // dialog.
    CObsforgeDlg(MessageRouter& router, ProfileStore* profile, Prompter& prompter, QWidget* parent);
    ~CObsforgeDlg() override;

    QWidget* Control(int id) const;
    // Adds the "Quality" page, whose checks run on engine, as the second tab; once only.
    ObsforgeQualityPage* AddQualityPage(QualityEngine engine);
    ObsforgeQualityPage* QualityPage() const { return quality_; }
    // The tabs over the pages; the first is the conversion's.
    QTabBar* Tabs() const { return tabs_; }
    QListWidget* InputList() const { return inputList_; }
    bool IsConverting() const { return run_.IsConverting(); }
    // The job of the file being converted, or of the last one.
    const RinexJobParams& CurrentJob() const { return run_.Job(); }

    // Adds paths to the sorted input list; the output folder becomes the first one's folder.
    void AddInputFiles(const QStringList& paths);
    // The logs the program was opened with (from a file manager): listed as "Add Input Files"
    // lists them, with Start in focus; converted when the user has seen the options and starts.
    void OpenWithLogs(const QStringList& paths);
    void OnDeleteInputFile();
    void OnStart();
    void OnCancelConversion();
    // Exit and the window's close: saves and closes when idle; during a conversion asks, and on
    // Yes cancels and closes when the result arrives.
    void OnClose();
    void OnAbout();
    void RestoreSettings();
    void SaveSettings();
    void UpdateControlStates();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter: saves and closes. Escape: closes without saving, or asks as Exit does during a
    // conversion.
    void accept() override;
    void reject() override;

  private:
    // RinexReporter, on the UI thread through reports_, which holds them while a question is open.
    void Progress(int64_t bytes, int percent) override;
    void Status(const std::string& text) override;
    void LeapSeconds(const std::string& text) override;
    void Notice(const std::string& text) override;
    void Result(int code) override;

    void BuildControls();
    // The version and the two compression boxes, kept in step with the "RINEX 2.11" box.
    void AddOutputStyle(QGridLayout& grid, int row);
    void Tell(const std::string& text, const std::string& caption, int icon);
    void OnAddInputFiles();
    void OnOutputDirectory();
    bool ValidateForm();
    bool GetScreenValues(const std::string& inputPath);
    // The "[%d] : " before a progress caption: the seconds since the progress began.
    std::string ElapsedPrefix() const;
    void OnRinexResult(int code);
    // Back to idle after the list ends or stops.
    void EndList(int code);

    MessageRouter& router_;
    ProfileStore* profile_;
    Prompter& prompter_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ObsforgeQualityPage* quality_ = nullptr;
    QListWidget* inputList_ = nullptr;
    QComboBox* antenna_ = nullptr;
    QComboBox* interval_ = nullptr;
    std::unique_ptr<RinexStyleBoxes> style_;
    std::unique_ptr<RinexJobPanel> panel_;

    std::time_t progressStart_ = 0;
    RinexFormBoxes form_;
    RinexReportHandoff reports_;
    // Cancelled and waited for by the destructor, before the job record in run_ goes.
    ObsforgeConversionRunner runner_;
    RinexJobRun run_;
};
