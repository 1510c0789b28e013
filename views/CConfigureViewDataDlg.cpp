#include "views/CConfigureViewDataDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/qt/Latin1Text.h"
#include "widgets/LiveLogView.h"

CConfigureViewDataDlg::CConfigureViewDataDlg(QWidget* parent)
    : QWidget(parent),
      ascii_(new QRadioButton(QStringLiteral("&ASCII"))),
      hex_(new QRadioButton(QStringLiteral("&Hex Ascii"))),
      nmea_(new QRadioButton(QStringLiteral("NMEA"))),
      filterCheck_(new QCheckBox(QStringLiteral("Filter Message"))),
      filterCombo_(new QComboBox),
      pauseButton_(new QPushButton(QStringLiteral("Pause"))),
      clearButton_(new QPushButton(QStringLiteral("C&lear"))),
      text_(new LiveLogView) {
    filterCombo_->setEditable(true);
    filterCombo_->setInsertPolicy(QComboBox::InsertAlphabetically);
    filterCombo_->setMinimumWidth(140);
    text_->SetMaxLines(kMaxLines);
    text_->SetFont(QStringLiteral("Courier New"), 16);
    ascii_->setChecked(true);

    auto* controls = new QHBoxLayout;
    for (QWidget* control :
         {static_cast<QWidget*>(ascii_), static_cast<QWidget*>(hex_), static_cast<QWidget*>(nmea_),
          static_cast<QWidget*>(filterCheck_), static_cast<QWidget*>(filterCombo_),
          static_cast<QWidget*>(pauseButton_), static_cast<QWidget*>(clearButton_)})
        controls->addWidget(control);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(text_, 1);

    connect(pauseButton_, &QPushButton::clicked, this, [this] { OnPause(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { text_->AddText(QString(), false); });
    const auto checkFilter = [this] { filterCheck_->setChecked(true); };
    connect(filterCombo_, &QComboBox::currentIndexChanged, this, checkFilter);
    connect(filterCombo_, &QComboBox::editTextChanged, this, checkFilter);
}

void CConfigureViewDataDlg::OnPacket(const ReceiverUpdate& packet) {
    try {
        const std::string name(packet.name);
        if (filterCheck_->isChecked()) {
            const bool passed = filter_.Admit(filterCombo_->currentText().toStdString(), packet.type, name,
                                              packet.data, packet.length);
            RememberFilters();
            if (!passed) return;
        }
        if (!running_) return;
        const std::string line =
            RawDataFormatter::Format(CurrentMode(), packet.type, name, packet.data, packet.length);
        if (!line.empty()) Append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    } catch (const std::exception&) {
        Append(QString::fromLatin1(kUnknownInput));
    }
}

bool CConfigureViewDataDlg::HasLinesToShow() const { return text_->HasQueuedText(); }

void CConfigureViewDataDlg::Append(const QString& text) { text_->QueueText(text); }

void CConfigureViewDataDlg::OnPause() {
    text_->FlushQueuedText();
    running_ = !running_;
    pauseButton_->setText(running_ ? QStringLiteral("Pause") : QStringLiteral("Resume"));
}

RawDataFormatter::Mode CConfigureViewDataDlg::CurrentMode() const {
    if (ascii_->isChecked()) return RawDataFormatter::Mode::Ascii;
    if (hex_->isChecked()) return RawDataFormatter::Mode::Hex;
    return RawDataFormatter::Mode::Nmea;
}

void CConfigureViewDataDlg::RememberFilters() {
    // Adding items must not disturb the text being typed.
    const QString typed = filterCombo_->currentText();
    const QSignalBlocker blocker(filterCombo_);
    for (const std::string& text : filter_.Remembered()) {
        const QString item = Latin1Text(text);
        if (filterCombo_->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            filterCombo_->addItem(item);
            filterCombo_->model()->sort(0);
        }
    }
    filterCombo_->setEditText(typed);
}
