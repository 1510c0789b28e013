#pragma once
// "ALM1B" (template 399): saves the receiver's almanac frame to a file, or injects the first
// almanac frame of a file into the receiver and waits for its answer. The program owns the
// session it shows, which carries on while the dialog is hidden.

#include "receiversetup/AlmanacSession.h"
#include "dialogbase/CConfigureBaseDlg.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigureAlm1BDlg : public CConfigureBaseDlg, private AlmanacSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 399;
    enum ControlId {
        kFileName = 1006,
        kSaveOption = 1257,
        kSave = 1573,
        kInjectOption = 1575,
        kInject = 1574,
        kCloseWhenCompleted = 1255,
        kCancel = 2,
    };

    // The session outlives the dialog. Created hidden.
    CConfigureAlm1BDlg(const ReceiverWindowServices& services, AlmanacSession& session, QWidget* parent);
    ~CConfigureAlm1BDlg() override;

    void OnSaveAlmanac();
    void OnInjectAlmanac();
    AlmOperation Operation() const { return session_.Operation(); }

  private:
    void OnAlmanacMessage(const std::string& text, bool completed) override;
    void UpdateAlmButtons();
    void Browse();

    AlmanacSession& session_;
    QLineEdit* fileName_ = nullptr;
    QRadioButton* saveOption_ = nullptr;
    QRadioButton* injectOption_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* inject_ = nullptr;
    QCheckBox* closeWhenCompleted_ = nullptr;
};
