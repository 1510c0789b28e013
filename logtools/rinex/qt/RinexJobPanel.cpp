#include "logtools/rinex/qt/RinexJobPanel.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "logtools/rinex/RinexProgressDisplay.h"
#include "platform/qt/DialogControl.h"

RinexJobPanel::RinexJobPanel(QWidget& dialog, QBoxLayout& layout, const Ids& ids, QPushButton* leading)
    : caption_(NameControl(new QLabel(QStringLiteral("Progress:"), &dialog), ids.caption)),
      bar_(NameControl(new QProgressBar(&dialog), ids.progress)),
      start_(NameControl(new QPushButton(QStringLiteral("&Start"), &dialog), ids.start)),
      cancel_(NameControl(new QPushButton(QStringLiteral("&Cancel"), &dialog), ids.cancel)),
      exit_(NameControl(new QPushButton(QStringLiteral("E&xit"), &dialog), ids.exit)) {
    bar_->setRange(0, kRinexProgressRange);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    layout.addWidget(caption_);
    layout.addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    if (leading != nullptr) buttons->addWidget(leading);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addWidget(exit_);
    layout.addLayout(buttons);
    cancel_->setEnabled(false);
}

void RinexJobPanel::ShowRunning(bool running) const {
    start_->setEnabled(!running);
    cancel_->setEnabled(running);
}

void RinexJobPanel::Show(int position, const QString& caption) const {
    bar_->setValue(position);
    caption_->setText(caption);
}

void RinexJobPanel::ShowProgress(int64_t bytes, int percent, uint64_t twiceSize,
                                 const std::string& prefix) const {
    if (const auto shown = ShowRinexProgress(bytes, percent, twiceSize))
        Show(shown->position, QString::fromStdString(prefix + shown->caption));
}
