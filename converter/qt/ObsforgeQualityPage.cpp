#include "converter/qt/ObsforgeQualityPage.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/Prompter.h"
#include "quality/QualityOverview.h"

namespace {

constexpr int kBarEnd = 100;  // the bar counts percents

QString Shown(const std::string& text) { return QString::fromStdString(text); }

QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ObsforgeQualityPage::ObsforgeQualityPage(QualityEngine engine, MessageRouter& router, Prompter& prompter,
                                         QWidget* parent)
    : QWidget(parent), engine_(std::move(engine)), prompter_(prompter), worker_(router, *this) {
    BuildControls();
    ShowReport(nullptr);
    UpdateControls();
}

ObsforgeQualityPage::~ObsforgeQualityPage() { worker_.Stop(); }

void ObsforgeQualityPage::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* inputs = new QGridLayout;
    file_ = new QLineEdit(this);
    file_->setPlaceholderText(QStringLiteral("A receiver log or a RINEX observation file"));
    browse_ = new QPushButton(QStringLiteral("Browse..."), this);
    navigation_ = new QListWidget(this);
    navigation_->setSelectionMode(QAbstractItemView::SingleSelection);
    navigation_->setMaximumHeight(navigation_->fontMetrics().height() * 4 + 8);
    addNavigation_ = new QPushButton(QStringLiteral("Add..."), this);
    removeNavigation_ = new QPushButton(QStringLiteral("Remove"), this);
    mask_ = new QDoubleSpinBox(this);
    mask_->setRange(0, 89);
    mask_->setDecimals(1);
    mask_->setSingleStep(5);
    mask_->setSuffix(QStringLiteral("\u00b0"));
    mask_->setValue(kDefaultMaskDeg);
    inputs->addWidget(new QLabel(QStringLiteral("Observation file:"), this), 0, 0);
    inputs->addWidget(file_, 0, 1);
    inputs->addWidget(browse_, 0, 2);
    inputs->addWidget(new QLabel(QStringLiteral("Navigation files:"), this), 1, 0, Qt::AlignTop);
    inputs->addWidget(navigation_, 1, 1, 2, 1);
    inputs->addWidget(addNavigation_, 1, 2);
    inputs->addWidget(removeNavigation_, 2, 2, Qt::AlignTop);
    inputs->addWidget(new QLabel(QStringLiteral("Elevation mask:"), this), 3, 0);
    auto* maskRow = new QHBoxLayout;
    maskRow->addWidget(mask_);
    maskRow->addWidget(
        new QLabel(QStringLiteral("A receiver log brings its own ephemerides; a RINEX file needs its "
                                  "navigation files for the elevations."),
                   this),
        1);
    inputs->addLayout(maskRow, 3, 1, 1, 2);
    inputs->setColumnStretch(1, 1);
    layout->addLayout(inputs);

    auto* run = new QHBoxLayout;
    check_ = new QPushButton(QStringLiteral("Check"), this);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarEnd);
    bar_->setValue(0);
    run->addWidget(check_);
    run->addWidget(stop_);
    run->addWidget(bar_, 1);
    layout->addLayout(run);
    status_ = PlainLabel(QString(), this);
    layout->addWidget(status_);

    auto* fileBox = new QGroupBox(QStringLiteral("File"), this);
    auto* factGrid = new QGridLayout(fileBox);
    const std::vector<QualityFact> names = QualityOverview::Facts(QualityReport{});
    const int rows = int(names.size() + 1) / 2;
    for (size_t i = 0; i < names.size(); ++i) {
        const int row = int(i) % rows;
        const int column = int(i) / rows * 2;
        QLabel* value = PlainLabel(QString(), fileBox);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long path is cut at the page's edge rather than widening the window.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        factGrid->addWidget(new QLabel(Shown(names[i].name + ":"), fileBox), row, column);
        factGrid->addWidget(value, row, column + 1);
        facts_[names[i].name] = value;
    }
    factGrid->setColumnStretch(1, 1);
    factGrid->setColumnStretch(3, 1);
    layout->addWidget(fileBox);

    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setSortIndicatorShown(false);
    layout->addWidget(table_, 1);

    layout->addWidget(new QLabel(QStringLiteral("Gaps and clock jumps:"), this));
    events_ = new QListWidget(this);
    events_->setMaximumHeight(events_->fontMetrics().height() * 5 + 8);
    layout->addWidget(events_);

    auto* save = new QHBoxLayout;
    saveSummary_ = new QPushButton(QStringLiteral("Save Summary..."), this);
    saveJson_ = new QPushButton(QStringLiteral("Save JSON..."), this);
    save->addStretch(1);
    save->addWidget(saveSummary_);
    save->addWidget(saveJson_);
    layout->addLayout(save);

    connect(browse_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnBrowseObservations);
    connect(addNavigation_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnAddNavigation);
    connect(removeNavigation_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnRemoveNavigationFile);
    connect(check_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnCheck);
    connect(stop_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnStop);
    connect(saveSummary_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnSaveSummaryAs);
    connect(saveJson_, &QPushButton::clicked, this, &ObsforgeQualityPage::OnSaveJsonAs);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ObsforgeQualityPage::OnSortColumn);
    connect(navigation_, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
}

void ObsforgeQualityPage::SetObservationFile(const QString& path) { file_->setText(path); }

void ObsforgeQualityPage::AddNavigationFiles(const QStringList& paths) {
    for (const QString& path : paths)
        if (navigation_->findItems(path, Qt::MatchExactly).isEmpty()) navigation_->addItem(path);
    UpdateControls();
}

void ObsforgeQualityPage::OnRemoveNavigationFile() {
    const int row = navigation_->currentRow();
    if (row < 0) return;
    delete navigation_->takeItem(row);
    UpdateControls();
}

void ObsforgeQualityPage::OnBrowseObservations() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Observation file"), file_->text(),
        QStringLiteral("Logs and RINEX observations (*.dat *.DAT *.??o *.??O *.??d *.??D *.rnx *.crx *.gz "
                       "*.Z);;All Files (*)"));
    if (!path.isEmpty()) SetObservationFile(path);
}

void ObsforgeQualityPage::OnAddNavigation() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Navigation files"), QFileInfo(file_->text()).absolutePath(),
        QStringLiteral(
            "RINEX navigation (*.??n *.??N *.??g *.??G *.??p *.??P *.rnx *.gz *.Z);;All Files (*)"));
    if (!paths.isEmpty()) AddNavigationFiles(paths);
}

void ObsforgeQualityPage::OnCheck() {
    if (checking_) return;
    const QString path = file_->text().trimmed();
    if (path.isEmpty()) {
        Tell("Choose the observation file to check.", false);
        return;
    }
    QualityOptions options;
    options.file = path.toStdString();
    for (int row = 0; row < navigation_->count(); ++row)
        options.navFiles.push_back(navigation_->item(row)->text().toStdString());
    options.elevationMaskDeg = mask_->value();

    report_.reset();
    ShowReport(nullptr);
    // Busy until the check tells how far it is: a RINEX file's check tells only its end.
    bar_->setRange(0, 0);
    checkedPath_ = path;
    if (!worker_.Start(
            QualityCheckJob::Make(std::move(options), engine_.run, worker_.Handoff(),
                                  [this](const QualityCheckOutcome& outcome) { Apply(outcome); }))) {
        status_->clear();
        bar_->setRange(0, kBarEnd);
        Tell("The check could not be started.", true);
        return;
    }
    checking_ = true;
    status_->setText(QStringLiteral("Checking %1 ...").arg(QFileInfo(path).fileName()));
    UpdateControls();
}

void ObsforgeQualityPage::OnStop() {
    if (!checking_) return;
    worker_.Cancel();
    status_->setText(QStringLiteral("Stopping ..."));
}

void ObsforgeQualityPage::OnProgress(int percent) {
    bar_->setRange(0, kBarEnd);
    bar_->setValue(percent);
}

void ObsforgeQualityPage::Apply(const QualityCheckOutcome& outcome) {
    switch (outcome.end) {
        case QualityCheckOutcome::End::kDone:
            report_ = outcome.report;
            ShowReport(&*report_);
            break;
        case QualityCheckOutcome::End::kStopped:
        case QualityCheckOutcome::End::kFailed:
            ShowReport(nullptr);
            break;
    }
}

void ObsforgeQualityPage::OnFinished(bool ok, const std::string& text) {
    checking_ = false;
    bar_->setRange(0, kBarEnd);
    if (ok && report_) {
        bar_->setValue(kBarEnd);
        // One arg call: a "%2" in the file's name stays as it is.
        status_->setText(
            QStringLiteral("Checked %1: %2 signals.")
                .arg(QFileInfo(checkedPath_).fileName(), QString::number(report_->signals.size())));
    } else {
        bar_->setValue(0);
        status_->setText(Shown(text));
        // A stop was asked for; anything else is news to the user.
        if (text != QualityCheckJob::kStopped) Tell("The check failed: " + text, true);
    }
    UpdateControls();
}

void ObsforgeQualityPage::ShowReport(const QualityReport* report) {
    const std::vector<QualityFact> facts = QualityOverview::Facts(report ? *report : QualityReport{});
    for (const QualityFact& fact : facts) {
        const auto label = facts_.find(fact.name);
        if (label == facts_.end()) continue;
        label->second->setText(report ? Shown(fact.value) : QString());
    }
    events_->clear();
    if (report)
        for (const std::string& line : QualityOverview::Events(*report)) events_->addItem(Shown(line));
    rows_.reset();
    if (report) rows_.emplace(*report);
    sortColumn_ = -1;
    sortAscending_ = true;
    table_->horizontalHeader()->setSortIndicatorShown(false);
    FillTable();
}

void ObsforgeQualityPage::FillTable() {
    table_->clearContents();
    if (!rows_) {
        table_->setRowCount(0);
        table_->setColumnCount(0);
        return;
    }
    const std::vector<std::string>& headers = rows_->Headers();
    table_->setColumnCount(int(headers.size()));
    QStringList titles;
    for (const std::string& header : headers) titles << Shown(header);
    table_->setHorizontalHeaderLabels(titles);
    const std::vector<QualityTableRow>& rows = rows_->Rows();
    table_->setRowCount(int(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].cells.size(); ++column) {
            auto* item = new QTableWidgetItem(Shown(rows[row].cells[column].text));
            const bool numeric = rows_->IsNumeric(column) && column != QualitySignalTable::kSystem;
            item->setTextAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            table_->setItem(int(row), int(column), item);
        }
    }
    table_->resizeColumnsToContents();
}

void ObsforgeQualityPage::OnSortColumn(int column) {
    if (!rows_ || column < 0) return;
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    rows_->SortBy(size_t(column), sortAscending_);
    FillTable();
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSortIndicator(column,
                                                 sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QString ObsforgeQualityPage::FactText(const std::string& name) const {
    const auto label = facts_.find(name);
    return label != facts_.end() ? label->second->text() : QString();
}

bool ObsforgeQualityPage::SaveSummary(const QString& path) { return Save(path, engine_.summaryText); }

bool ObsforgeQualityPage::SaveJson(const QString& path) { return Save(path, engine_.json); }

bool ObsforgeQualityPage::Save(const QString& path, const QualityEngine::Render& render) {
    if (!report_) {
        Tell("There is no report to save: check a file first.", false);
        return false;
    }
    const std::string text = render(*report_);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        Tell("Unable to save " + path.toStdString() + ": " + file.errorString().toStdString(), true);
        return false;
    }
    status_->setText(QStringLiteral("Saved %1").arg(path));
    return true;
}

QString ObsforgeQualityPage::SuggestedPath(const char* suffix) const {
    const QFileInfo checked(checkedPath_);
    return checked.absoluteDir().filePath(checked.fileName() + QString::fromLatin1(suffix));
}

void ObsforgeQualityPage::OnSaveSummaryAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Summary"), SuggestedPath(".quality.txt"),
                                     QStringLiteral("Text (*.txt);;All Files (*)"));
    if (!path.isEmpty()) SaveSummary(path);
}

void ObsforgeQualityPage::OnSaveJsonAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save JSON"), SuggestedPath(".quality.json"),
                                     QStringLiteral("JSON (*.json);;All Files (*)"));
    if (!path.isEmpty()) SaveJson(path);
}

void ObsforgeQualityPage::UpdateControls() {
    for (QWidget* input :
         std::initializer_list<QWidget*>{file_, browse_, navigation_, addNavigation_, mask_, check_})
        input->setEnabled(!checking_);
    removeNavigation_->setEnabled(!checking_ && navigation_->currentRow() >= 0);
    stop_->setEnabled(checking_);
    saveSummary_->setEnabled(!checking_ && report_.has_value());
    saveJson_->setEnabled(!checking_ && report_.has_value());
}

void ObsforgeQualityPage::Tell(const std::string& text, bool error) {
    prompter_.Ask(text, kTitle, PromptButtons::Ok, error ? PromptIcon::Warning : PromptIcon::Information);
}
