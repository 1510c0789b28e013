#include "loaders/qt/CConfigureLoadGeoid99.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "loaders/GeoidLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "loaders/tables/GeoidGridHeader.h"
#include "loaders/tables/GeoidUserMap.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

CConfigureLoadGeoid99::CConfigureLoadGeoid99(QWidget* parent, CQZTFlexIOConfigurator& configurator,
                                             const Clock& /*clock*/, ReceiverPortSettings& receiverPort)
    : CConfigureBaseDlg(kTemplateId, configurator, parent), receiverPort_(receiverPort) {
    setWindowTitle(QStringLiteral("Upload User-Defined Height Map"));
    BuildControls();
}

void CConfigureLoadGeoid99::BuildControls() {
    auto field = [&](int id) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-000.00000000")) + 16);
        return NameControl(edit, id);
    };

    path_ = new QLineEdit(this);
    NameControl(path_, kPathEdit);
    connect(path_, &QLineEdit::textChanged, this, [this] { OnPathChanged(); });
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] { Browse(); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Southmost Latitude"), this), 0, 0);
    grid->addWidget(field(kSouthLatitude), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Spacing"), this), 0, 2);
    grid->addWidget(field(kLatitudeSpacing), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Rows"), this), 0, 4);
    grid->addWidget(field(kRows), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Westmost Longitude"), this), 1, 0);
    grid->addWidget(field(kWestLongitude), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Spacing"), this), 1, 2);
    grid->addWidget(field(kLongitudeSpacing), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Columns"), this), 1, 4);
    grid->addWidget(field(kColumns), 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Total points"), this), 2, 4);
    grid->addWidget(field(kTotalPoints), 2, 5);

    message_ = field(kMessage);
    message_->setEnabled(false);

    start_ = new QPushButton(QStringLiteral("Start Loading"), this);
    NameControl(start_, kStartButton);
    start_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    restart_ = new QCheckBox(QStringLiteral("Restart receiver after loading"), this);
    NameControl(restart_, kRestartCheck);
    restart_->setChecked(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    NameControl(close, kCloseButton);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    auto* startRow = new QHBoxLayout;
    startRow->addWidget(start_);
    startRow->addWidget(restart_);
    startRow->addStretch();
    startRow->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(new QLabel(QStringLiteral("Select the file to be uploaded"), this));
    layout->addLayout(pathRow);
    layout->addLayout(grid);
    layout->addWidget(message_);
    layout->addLayout(startRow);
    layout->addWidget(
        new QLabel(QStringLiteral("(Warning - the receiver must be restarted to complete loading process)"), this));
}

QWidget* CConfigureLoadGeoid99::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoadGeoid99::Browse() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), path_->text(),
                                                      QStringLiteral("Bin Files (*.bin);;All Files (*)"));
    if (!file.isEmpty()) path_->setText(file);
}

void CConfigureLoadGeoid99::ShowHeader(const GeoidGridHeader* header) {
    auto show = [this](int id, const std::string& text) {
        FindControl<QLineEdit>(*this, id)->setText(QString::fromStdString(text));
    };
    show(kSouthLatitude, header ? FormatString("%3.8f", header->southLatitude) : std::string());
    show(kWestLongitude, header ? FormatString("%3.8f", header->westLongitude) : std::string());
    show(kLatitudeSpacing, header ? FormatString("%3.8f", header->latitudeSpacing) : std::string());
    show(kLongitudeSpacing, header ? FormatString("%3.8f", header->longitudeSpacing) : std::string());
    show(kRows, header ? FormatString("%d", int(header->rows)) : std::string());
    show(kColumns, header ? FormatString("%d", int(header->columns)) : std::string());
    show(kTotalPoints, header ? FormatString("%lld", static_cast<long long>(header->Points())) : std::string());
}

void CConfigureLoadGeoid99::Refuse(const std::string& text) {
    message_->setText(QString::fromStdString(text));
    message_->setEnabled(!text.empty());
    start_->setEnabled(text.empty());
}

void CConfigureLoadGeoid99::OnPathChanged() {
    file_.reset();
    const std::string path = path_->text().toStdString();
    if (path.empty()) return;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) return;

    GeoidGridHeader header;
    const std::string problem = GeoidUserMap::ReadHeader(file_.get(), header);
    const bool sized = header.rows > 0 && header.columns > 0 && header.kind == 1;
    ShowHeader(sized ? &header : nullptr);
    Refuse(problem);
}

void CConfigureLoadGeoid99::OnStart() {
    if (!file_) return;
    std::string error;
    std::optional<GeoidTableData> table = GeoidUserMap::ReadTable(file_.get(), error);
    if (!table) {
        if (error != GeoidUserMap::kFileError) {
            Refuse(error);
            return;
        }
        file_.reset();
        path_->clear();
        if (Prompter* prompter = Prompter::Instance())
            prompter->Ask(error, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    const bool restart = restart_->isChecked();
    CLoaderProgressDlg progress(
        Configurator(), receiverPort_,
        [&](LoaderHost& host) {
            return std::make_unique<EngineLoaderRun<GeoidLoaderEngine>>(
                std::move(*table), GeoidUserMap::kVersionText, restart, host);
        },
        this);
    if (progress.exec() == QDialog::Accepted) hide();
}
