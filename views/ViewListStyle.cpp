#include "views/ViewListStyle.h"

#include <QAbstractItemView>
#include <QFont>
#include <QHeaderView>

#include "widgets/CListCtrlEx.h"

void ViewListStyle::Apply(CListCtrlEx& list) {
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setShowGrid(true);
    // 8 points of the dialog font, so a state name fits its 40-pixel column.
    QFont font = list.font();
    font.setPixelSize(10);
    list.setFont(font);
    list.horizontalHeader()->setFont(font);
}
