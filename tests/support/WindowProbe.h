#pragma once

// What window tests wait for (header-only: the support library does not
// link the window).

#include "frmStep1.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

// Selects the row of page and waits until its picture is shown: a new
// pixmap and no status beside it. False if none came in Qt Test's default wait.
inline bool showPreviewOf(frmStep1& window, int page) {
    const qint64 before = window.pdfPreview->pixmap().cacheKey();
    window.lv->setCurrentItem(window.lv->topLevelItem(page - 1));
    return QTest::qWaitFor([&] {
        const QPixmap shown = window.pdfPreview->pixmap();
        return !shown.isNull() && shown.cacheKey() != before &&
               window.LblPreviewStatus->text().isEmpty();
    });
}
