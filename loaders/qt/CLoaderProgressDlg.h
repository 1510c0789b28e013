#pragma once
// The progress window of a one-engine upload (template 155, "Progress": firmware, web pages,
// geoid tables): Cancel, a timestamped log, a progress bar and a status line showing the
// program's loader session. Once the window is on screen it starts the run its maker builds,
// unless the session runs one already, whose state it then shows; Cancel and Escape cancel it,
// and the window ends its modal run when the run ends. Closing the window stops nothing.

#include <string>
#include <vector>

#include "loaders/LoaderSession.h"
#include "loaders/qt/CLoaderWindowDlg.h"

class CLoaderProgressDlg : public CLoaderWindowDlg, private LoaderSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 155;
    static constexpr int kLogLines = 100;

    // The services and the session must outlive the dialog. replyKeywords are listed before the
    // run starts.
    CLoaderProgressDlg(const ReceiverWindowServices& services, LoaderSession& session,
                       LoaderSession::RunMaker makeRun, QWidget* parent,
                       const std::vector<std::string>& replyKeywords = {});
    ~CLoaderProgressDlg() override;

    // Escape: the same as Cancel.
    void reject() override;

  protected:
    void OnCloseClicked() override { session_.Cancel(); }
    void showEvent(QShowEvent* event) override;

  private:
    // On the UI thread: the run starts unless the session runs one.
    void Begin();
    void ShowState();

    // LoaderSessionObserver
    void OnLoaderLog(const std::string& text) override { AppendLog(text); }
    void OnLoaderProgress(const LoaderSessionState& state) override;
    void OnLoaderMessage(const std::string& text, LoaderHost::Icon icon) override;
    void OnLoaderEnded(LoaderHost::Outcome outcome) override;

    LoaderSession& session_;
    const LoaderSession::RunMaker makeRun_;
    const std::vector<std::string> replyKeywords_;
    bool started_ = false;
};
