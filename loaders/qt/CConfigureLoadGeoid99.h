#pragma once
// The user height map loader dialog (template 189, "Upload User-Defined Height Map"): picks a ".bin"
// grid file, shows its header and refuses a file the receiver cannot take, with the reason in the
// message field, before anything is sent. Start Loading reads the whole map and loads it in the
// modal progress window. The file is checked and read on a worker thread, one job at a time.
// Modeless and created hidden; its owner shows it. The file stays open between showings until the
// path changes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogbase/CConfigureBaseDlg.h"
#include "loaders/LoaderSession.h"
#include "loaders/GeoidUserMapFile.h"
#include "loaders/tables/GeoidTableData.h"
#include "platform/Clock.h"
#include "platform/OwnedWorker.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class GeoidGridHeader;

class CConfigureLoadGeoid99 : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 189;
    enum ControlId {
        kPathEdit = 1404,
        kStartButton = 1405,
        kCloseButton = 1406,
        kRestartCheck = 1407,
        kSouthLatitude = 1408,
        kWestLongitude = 1409,
        kLatitudeSpacing = 1410,
        kRows = 1411,
        kLongitudeSpacing = 1412,
        kColumns = 1413,
        kTotalPoints = 1414,
        kMessage = 1415,
    };

    // The services and the program's loader session must outlive the dialog. The
    // clock is taken for a constructor shared by the loader dialogs; this load waits on nothing but
    // the session's timer.
    CConfigureLoadGeoid99(const ReceiverWindowServices& services, LoaderSession& session, const Clock& clock, QWidget* parent);
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

    QWidget* Control(int id) const;

    void OnPathChanged();
    void OnStart();

  private:
    void BuildControls();
    void ShowHeader(const GeoidGridHeader* header);
    void Refuse(const std::string& text);
    void Browse();
    // Runs the job on the worker, or after the one running; a job waiting is replaced.
    void RunOffUiThread(OwnedWorker::Job job);
    // From a job: show is its result, handed to the UI thread as its last report.
    void EndWithResult(std::function<void()> show);
    // The end of a job, on the UI thread: the one waiting starts.
    void JobReturned();
    void ShowChecked(uint64_t path, GeoidUserMapFile map);
    void LoadRead(uint64_t path, UniqueFile file, std::optional<GeoidTableData> table,
                  const std::string& error);

    UniqueFile file_;
    // Counts the paths typed: results for an earlier one are dropped.
    uint64_t pathNumber_ = 0;
    bool checking_ = false;
    bool startWhenChecked_ = false;
    bool busy_ = false;
    OwnedWorker::Job waiting_;
    QLineEdit* path_ = nullptr;
    QLineEdit* message_ = nullptr;
    QPushButton* start_ = nullptr;
    QCheckBox* restart_ = nullptr;
    LoaderSession& session_;
    // Last: stops before what its jobs hand back to goes away.
    OwnedWorker worker_;
};
