#pragma once

// What window tests wait for (header-only: the support library does not
// link the window).

#include "frmStep1.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

// The pages whose rows are ticked, in order.
inline QList<int> tickedPages(const QTreeWidget* list) {
    QList<int> pages;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            pages << i + 1;
    return pages;
}

// Selects the row of page and waits until its picture is shown: a new
// pixmap and no status beside it. False if none came within a minute (a
// helper program starts and draws it, slowly in a sanitizer build).
inline bool showPreviewOf(frmStep1& window, int page) {
    const qint64 before = window.pdfPreview->pixmap().cacheKey();
    window.lv->setCurrentItem(window.lv->topLevelItem(page - 1));
    return QTest::qWaitFor(
        [&] {
            const QPixmap shown = window.pdfPreview->pixmap();
            return !shown.isNull() && shown.cacheKey() != before &&
                   window.LblPreviewStatus->text().isEmpty();
        },
        60000);
}
