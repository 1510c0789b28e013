#include "logtools/qt/DumpZeph.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "logtools/dump/DumpInputText.h"
#include "logtools/dump/DumpTexts.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "widgets/CBrowseEdit.h"

namespace {

QLabel* RightLabel(const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* CentredLabel(const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

std::string BoxText(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

DumpZeph::DumpZeph(const ReceiverWindowServices& services, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent) {
    setWindowTitle(QStringLiteral("Data Parsing"));
    BuildControls();
    FillList();
    EnableControls(true);
}

DumpZeph::~DumpZeph() {
    worker_.Cancel();
    worker_.Wait();
}

QWidget* DumpZeph::Control(int id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QLineEdit* DumpZeph::AddEdit(int id) {
    auto* edit = new QLineEdit(this);
    controls_[id] = edit;
    return edit;
}

void DumpZeph::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* fileGroup =
        new QGroupBox(QStringLiteral("Push the \"...\" Button to Select a Log File To Parse"), this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileBox_ = new CBrowseEdit(CBrowseEdit::Mode::kOpenFile, fileGroup,
                               QStringLiteral("Data Files (*.dat);;All Files (*)"), QStringLiteral("dat"));
    controls_[kFileBox] = fileBox_;
    fileRow->addWidget(new QLabel(QStringLiteral("File Name:")));
    fileRow->addWidget(fileBox_, 1);
    layout->addWidget(fileGroup);

    auto* listGroup = new QGroupBox(QStringLiteral("Select Messages to Extract"), this);
    auto* listLayout = new QGridLayout(listGroup);
    scan_ = new QPushButton(QStringLiteral("Scan for Time Span"), listGroup);
    controls_[kScan] = scan_;
    listLayout->addWidget(scan_, 0, 3, Qt::AlignRight);
    list_ = new QTreeWidget(listGroup);
    controls_[kList] = list_;
    list_->setColumnCount(6);
    list_->setHeaderLabels({QString(), QStringLiteral("ZEPH"), QStringLiteral("Sub_Id"),
                            QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Epochs")});
    const int widths[] = {20, 120, 50, 100, 100, 60};
    for (int column = 0; column < 6; ++column) list_->setColumnWidth(column, widths[column]);
    // The span columns show "week : milliseconds" whole in the system's font, wider than the one they were sized for.
    const int spanWidth = list_->fontMetrics().horizontalAdvance(QStringLiteral("0000 : 00000000")) + kSpanCellPadding;
    for (int column : {kColumnStart, kColumnEnd}) list_->setColumnWidth(column, std::max(widths[column], spanWidth));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listLayout->addWidget(list_, 1, 0, 1, 4);
    auto* checkAll = new QPushButton(QStringLiteral("Check All"), listGroup);
    auto* uncheckAll = new QPushButton(QStringLiteral("Uncheck All"), listGroup);
    controls_[kCheckAll] = checkAll;
    controls_[kUncheckAll] = uncheckAll;
    asciiBox_ = AddEdit(kAsciiBox);
    listLayout->addWidget(checkAll, 2, 0);
    listLayout->addWidget(uncheckAll, 2, 1);
    listLayout->addWidget(RightLabel("ASCII message"), 2, 2);
    listLayout->addWidget(asciiBox_, 2, 3);
    layout->addWidget(listGroup);

    auto* prnRow = new QHBoxLayout;
    prnList_ = AddEdit(kPrnList);
    prnRow->addWidget(RightLabel("PRN List (MEAS, CHNLSTATUS): "));
    prnRow->addWidget(prnList_);
    prnRow->addStretch(1);
    layout->addLayout(prnRow);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionLayout = new QGridLayout(options);
    timeStart_ = AddEdit(kTimeStart);
    timeEnd_ = AddEdit(kTimeEnd);
    interval_ = AddEdit(kInterval);
    truth_ = AddEdit(kTruth);
    matlab_ = new QCheckBox(QStringLiteral("Format PVT and MEAS for Matlab"), options);
    controls_[kMatlab] = matlab_;
    split_ = new QCheckBox(
        QString::fromStdString(FormatString(kSplitOptionFormat, unsigned(kDumpSplitLineCount))), options);
    controls_[kSplit] = split_;
    optionLayout->addWidget(RightLabel("Time Start: "), 0, 0);
    optionLayout->addWidget(timeStart_, 0, 1);
    optionLayout->addWidget(RightLabel("Write to Disk after  (sec): "), 0, 2);
    optionLayout->addWidget(interval_, 0, 3);
    optionLayout->addWidget(RightLabel("Time End: "), 1, 0);
    optionLayout->addWidget(timeEnd_, 1, 1);
    optionLayout->addWidget(matlab_, 1, 2, 1, 2);
    optionLayout->addWidget(RightLabel("Truth Position: "), 2, 0);
    optionLayout->addWidget(truth_, 2, 1, 1, 3);
    optionLayout->addWidget(CentredLabel("Note: Format the Truth Position as LATITUDE : LONGITUDE : HEIGHT"),
                            3, 0, 1, 4);
    optionLayout->addWidget(CentredLabel("with Latitude and Longitude as DDMMSS.SSSS and Height as HH.HHHH"),
                            4, 0, 1, 4);
    optionLayout->addWidget(
        CentredLabel("where DDMMSS.SSSS = Degrees, Minutes, Seconds, and HH.HHHH = meters"), 5, 0, 1, 4);
    optionLayout->addWidget(split_, 6, 0, 1, 4);
    layout->addWidget(options);

    progress_ = new QProgressBar(this);
    controls_[kProgress] = progress_;
    progress_->setRange(0, 100);
    layout->addWidget(progress_);

    auto* bottom = new QHBoxLayout;
    status_ = AddEdit(kStatus);
    status_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start"), this);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    controls_[kStart] = start_;
    controls_[kStop] = stop_;
    bottom->addWidget(status_, 1);
    bottom->addWidget(start_);
    bottom->addWidget(stop_);
    bottom->addWidget(MakeCloseButton());
    layout->addLayout(bottom);

    // The mnemonic is upper-cased as it is typed, keeping the cursor where it was.
    connect(asciiBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = asciiBox_->cursorPosition();
        asciiBox_->setText(text.toUpper());
        asciiBox_->setCursorPosition(cursor);
    });
    connect(start_, &QPushButton::clicked, this, &DumpZeph::OnStart);
    connect(stop_, &QPushButton::clicked, this, &DumpZeph::OnStop);
    connect(scan_, &QPushButton::clicked, this, &DumpZeph::OnScan);
    connect(checkAll, &QPushButton::clicked, this, &DumpZeph::OnCheckAll);
    connect(uncheckAll, &QPushButton::clicked, this, &DumpZeph::OnUncheckAll);
}

void DumpZeph::FillList() {
    const DumpHandlerTable& table = worker_.Table();
    for (int row = 0; row < table.RowCount(); ++row) {
        auto* item = new QTreeWidgetItem(list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kColumnCheck, Qt::Unchecked);
        item->setText(kColumnName, QString::fromStdString(table.Row(row).messageName));
        item->setText(kColumnSubId, QString::fromStdString(table.Row(row).subId));
    }
}

void DumpZeph::SetAllChecks(bool checked) {
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        list_->topLevelItem(row)->setCheckState(kColumnCheck, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> DumpZeph::TickedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->checkState(kColumnCheck) == Qt::Checked) rows.push_back(row);
    return rows;
}

void DumpZeph::EnableControls(bool enable) {
    progress_->setVisible(!enable);
    for (QWidget* control :
         {static_cast<QWidget*>(fileBox_), static_cast<QWidget*>(list_), static_cast<QWidget*>(start_),
          static_cast<QWidget*>(scan_), static_cast<QWidget*>(asciiBox_), static_cast<QWidget*>(matlab_),
          static_cast<QWidget*>(timeStart_), static_cast<QWidget*>(timeEnd_),
          static_cast<QWidget*>(interval_), static_cast<QWidget*>(truth_)})
        control->setEnabled(enable);
    stop_->setEnabled(!enable);
}

void DumpZeph::Tell(const std::string& text) {
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Warning);
}

void DumpZeph::OnStart() {
    DumpJob job;
    job.logPath = fileBox_->Text().toStdString();
    if (job.logPath.empty()) return Tell(kChooseInputFileText);
    const std::string prnText = BoxText(prnList_);
    if (!prnText.empty() && !ParsePrnList(prnText, &job.prnFilter)) return Tell(kInvalidPrnListText);
    job.rows = TickedRows();
    job.asciiMnemonic = BoxText(asciiBox_);
    job.timeStart = StringToDouble(BoxText(timeStart_));
    job.timeEnd = StringToDouble(BoxText(timeEnd_));
    job.interval = StringToDouble(BoxText(interval_));
    job.truth = ParseTruthPosition(BoxText(truth_));
    job.matlab = matlab_->isChecked();
    job.split = split_->isChecked();
    AfterStart(worker_.StartDump(std::move(job)));
}

void DumpZeph::OnScan() {
    const std::string path = fileBox_->Text().toStdString();
    if (path.empty()) return Tell(kChooseInputFileText);
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        for (int column : {kColumnStart, kColumnEnd, kColumnEpochs})
            list_->topLevelItem(row)->setText(column, {});
    AfterStart(worker_.StartScan(path, TickedRows()));
}

void DumpZeph::AfterStart(DumpStartResult result) {
    switch (result) {
        case DumpStartResult::kStarted:
            progress_->setValue(0);
            EnableControls(false);
            return;
        case DumpStartResult::kNoInputFile:
            return Tell(kChooseInputFileText);
        case DumpStartResult::kBusy:
        case DumpStartResult::kNoThread:
            return Tell("The data parsing run could not be started.");
    }
}

void DumpZeph::OnStop() { worker_.Cancel(); }

void DumpZeph::Progress(int percent) {
    handoff_.Post([this, percent] { progress_->setValue(percent); });
}

void DumpZeph::Status(const std::string& text) {
    handoff_.Post([this, text] { status_->setText(QString::fromStdString(text)); });
}

void DumpZeph::Notice(const std::string& text) {
    handoff_.Post([this, text] { Tell(text); });
}

void DumpZeph::ScanSpan(int row, const DumpTimeSpan& span) {
    handoff_.Post([this, row, span] {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (item == nullptr) return;
        item->setText(kColumnStart, QString::fromStdString(span.StartText()));
        item->setText(kColumnEnd, QString::fromStdString(span.EndText()));
        item->setText(kColumnEpochs, QString::fromStdString(span.EpochsText()));
    });
}

void DumpZeph::Finished() {
    handoff_.Post([this] { EnableControls(true); });
}
