#include "views/NmeaRateReport.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include "views/NmeaRateComboBox.h"

NmeaRateReport::NmeaRateReport(const NmeaRateTable& table, QWidget* parent)
    : QTableWidget(int(table.Rows().size()), 4, parent), table_(table) {
    setHorizontalHeaderLabels({QStringLiteral("Sentence ID"), QStringLiteral("Rate"),
                               QStringLiteral("Paused"), QStringLiteral("Sentence Contents")});
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnWidth(kSentenceId, 90);
    setColumnWidth(kRate, 95);
    setColumnWidth(kPaused, 55);
    horizontalHeader()->setStretchLastSection(true);
    setContextMenuPolicy(Qt::CustomContextMenu);

    for (int row = 0; row < rowCount(); ++row) {
        const NmeaRateTable::Row& record = table.Rows()[size_t(row)];
        setItem(row, kSentenceId, new QTableWidgetItem(QString::fromLatin1(record.sentenceId.c_str())));
        auto* paused = new QTableWidgetItem;
        paused->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        setItem(row, kPaused, paused);
        setItem(row, kContents, new QTableWidgetItem);
        auto* rates = new NmeaRateComboBox(table);
        setCellWidget(row, kRate, rates);
        rateLists_.push_back(rates);
        connect(rates, &NmeaRateComboBox::RateChosen, this,
                [this, row](OutputRate rate) { emit RateChosen(row, rate); });
        connect(rates, &NmeaRateComboBox::ListOpen, this, &NmeaRateReport::Editing);
    }
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (changed->column() == kPaused)
            emit PausedChanged(changed->row(), changed->checkState() == Qt::Checked);
    });
    shownContents_.resize(size_t(rowCount()));
    Populate();
}

void NmeaRateReport::Populate() {
    const QSignalBlocker blocker(this);
    for (int row = 0; row < rowCount(); ++row) {
        const NmeaRateTable::Row& record = table_.Rows()[size_t(row)];
        rateLists_[size_t(row)]->ShowRate(record.rate);
        item(row, kPaused)->setCheckState(record.paused ? Qt::Checked : Qt::Unchecked);
        // Receiver text, shown as plain text; made again only when it changed.
        std::string& shown = shownContents_[size_t(row)];
        if (shown == record.contents) continue;
        shown = record.contents;
        item(row, kContents)
            ->setText(QString::fromLatin1(record.contents.data(), qsizetype(record.contents.size())));
    }
}
