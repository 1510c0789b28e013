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
#include <memory>
#include <utility>

#include "loaders/GeoidLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "loaders/tables/GeoidGridHeader.h"
#include "loaders/tables/GeoidUserMap.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

CConfigureLoadGeoid99::CConfigureLoadGeoid99(const ReceiverWindowServices& services,
                                             LoaderSession& session,
                                             const Clock& /*clock*/, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      session_(session),
      worker_(Router()) {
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
    ++pathNumber_;
    startWhenChecked_ = false;
    const std::string path = path_->text().toStdString();
    checking_ = !path.empty();
    if (!checking_) return;
    const uint64_t number = pathNumber_;
    RunOffUiThread([this, number, path](const Event&, WorkerReporter&) {
        auto map = std::make_shared<GeoidUserMapFile>(GeoidUserMapFile::Open(path));
        EndWithResult([this, number, map] { ShowChecked(number, std::move(*map)); });
    });
}

void CConfigureLoadGeoid99::ShowChecked(uint64_t path, GeoidUserMapFile map) {
    JobReturned();
    if (path != pathNumber_) return;
    checking_ = false;
    // A path that opens nothing shows nothing.
    if (!map.file && map.problem.empty()) return;
    file_ = std::move(map.file);
    ShowHeader(map.sized ? &map.header : nullptr);
    Refuse(map.problem);
    if (std::exchange(startWhenChecked_, false)) OnStart();
}

void CConfigureLoadGeoid99::OnStart() {
    if (!file_) {
        // Start pressed while the typed path is being checked: loads it once it passes.
        startWhenChecked_ = checking_;
        return;
    }
    start_->setEnabled(false);
    const uint64_t number = pathNumber_;
    auto file = std::make_shared<UniqueFile>(std::move(file_));
    RunOffUiThread([this, number, file](const Event&, WorkerReporter&) {
        auto error = std::make_shared<std::string>();
        auto table =
            std::make_shared<std::optional<GeoidTableData>>(GeoidUserMap::ReadTable(file->get(), *error));
        EndWithResult([this, number, file, table, error] {
            LoadRead(number, std::move(*file), std::move(*table), *error);
        });
    });
}

void CConfigureLoadGeoid99::LoadRead(uint64_t path, UniqueFile file, std::optional<GeoidTableData> table,
                                     const std::string& error) {
    JobReturned();
    // The path changed while the map was read: its own check shows the new one.
    if (path != pathNumber_) return;
    file_ = std::move(file);
    start_->setEnabled(true);
    if (!table) {
        if (error != GeoidUserMap::kFileError) {
            Refuse(error);
            return;
        }
        file_.reset();
        path_->clear();
        Prompts().Ask(error, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    const bool restart = restart_->isChecked();
    CLoaderProgressDlg progress(Services(), session_,
        [&](LoaderHost& host) {
            return std::make_unique<EngineLoaderRun<GeoidLoaderEngine>>(
                std::move(*table), GeoidUserMap::kVersionText, restart, host);
        },
        this);
    if (progress.exec() == QDialog::Accepted) hide();
}

void CConfigureLoadGeoid99::RunOffUiThread(OwnedWorker::Job job) {
    if (busy_) {
        waiting_ = std::move(job);
        return;
    }
    busy_ = worker_.Start(std::move(job));
    if (!busy_) Refuse(GeoidUserMap::kFileError);
}

void CConfigureLoadGeoid99::EndWithResult(std::function<void()> show) {
    worker_.EndWith([this, show = std::move(show)] { worker_.Handoff().Post(show); });
}

void CConfigureLoadGeoid99::JobReturned() {
    busy_ = false;
    if (waiting_) RunOffUiThread(std::exchange(waiting_, nullptr));
}
