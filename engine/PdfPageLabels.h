#pragma once

#include <QString>

#include <vector>

// The page labels of a document: what a viewer shows for a page in place of
// its number ("iv", "A-3"). Each range gives the pages from its first page
// on (up to the next range) the numbering style, prefix and first number
// the document names.
class PageLabels {
public:
    enum class Style { None, Decimal, UpperRoman, LowerRoman, UpperLetters, LowerLetters };
    struct Range {
        int firstPage = 1; // 1-based
        Style style = Style::None;
        QString prefix;
        int firstNumber = 1;
    };

    PageLabels() = default;
    // ranges in any order; the later of two that start on one page counts.
    explicit PageLabels(std::vector<Range> ranges);

    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<Range>& ranges() const { return m_ranges; }
    // The label of page (1-based): the prefix and the page's number in its
    // range's style; empty for a page before the first range.
    QString labelOf(int page) const;

private:
    std::vector<Range> m_ranges; // by first page, one per page
};
