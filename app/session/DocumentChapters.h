#pragma once

#include "Chapters.h"
#include "PdfEngine.h"

#include <QList>

#include <climits>
#include <vector>

// The chapters of a document's outline as the window ticks them and
// `pagelift split --chapters` writes them: each entry down to depth deepest
// (0 the top level), with its page, and whether it starts below the top of
// its page's text (plan::StartsMidPage), so that the chapter before it ends
// on that page too. Only the pages of starts that are not where the
// document's pages start have their text read. Reads engine (on the thread
// that has it); the ends are not set (plan::SetChapterEnds).
QList<plan::Chapter> ChaptersOf(const PdfEngine& engine, const std::vector<OutlineEntry>& outline,
                                int deepest = INT_MAX);
