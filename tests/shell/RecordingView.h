#pragma once
// A message view for the shell's tests: records its tab activations and deactivations in a
// shared log as "+name" and "-name".

#include <string>
#include <vector>

#include "views/CMessageViewBase.h"

class RecordingView : public CMessageViewBase {
  public:
    RecordingView(const ReceiverWindowServices& services, std::vector<std::string>* log, std::string name,
                  int flags, QWidget* owner)
        : CMessageViewBase(services, UnfedModel(), owner), log_(log), name_(std::move(name)) {
        SetViewFlags(flags);
        SetTitle(QString::fromStdString(name_));
    }

    void OnTabActivated() override { log_->push_back("+" + name_); }
    void OnTabDeactivated() override { log_->push_back("-" + name_); }

    // WM_SHOW_MESSAGE_VIEW as the frame sends it.
    void SendShow(bool show) {
        WindowMessage msg;
        msg.id = 0x4FA;
        msg.lParam = show ? 1 : 0;
        OnWindowMessage(msg);
    }

  private:
    // These views take no packets: a model nothing feeds.
    static ReceiverModel& UnfedModel() {
        static GlonassChannelTable channels;
        static ReceiverModel model(channels);
        return model;
    }

    std::vector<std::string>* log_;
    std::string name_;
};
