#include "loaders/qt/CLoaderWindowDlg.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/qt/DialogControl.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/CScrollEdit.h"

CLoaderWindowDlg::CLoaderWindowDlg(unsigned templateId, const ReceiverWindowServices& services, int logLines,
                                   QWidget* parent)
    : CConfigureBaseDlg(templateId, services, parent) {
    setWindowTitle(QStringLiteral("Progress"));
    setModal(true);
    m_bAutoStopTimer = false;

    log_ = NameControl(new CScrollEdit(this), kLog);
    log_->setReadOnly(true);
    log_->SetMaxLines(logLines);
    log_->SetFont(QStringLiteral("Courier New"), 16);
    status_ = NameControl(new QLabel(QStringLiteral(" "), this), kStatus);
    status_->setTextFormat(Qt::PlainText);
    progress_ = NameControl(new QProgressBar(this), kProgress);
    progress_->setRange(0, 100);
    progress_->setValue(0);
}

QWidget* CLoaderWindowDlg::Control(int id) const { return FindControl(*this, id); }

QString CLoaderWindowDlg::LogText() const { return log_->toPlainText(); }

void CLoaderWindowDlg::AppendLog(const std::string& text) { log_->AddText(Latin1Text(text), true); }

void CLoaderWindowDlg::ShowStatus(const std::string& text) { status_->setText(Latin1Text(text)); }

void CLoaderWindowDlg::ShowProgress(int percent) { progress_->setValue(percent); }
