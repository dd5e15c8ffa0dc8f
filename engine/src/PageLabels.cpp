/*
 * Reads a document's page labels into ranges and works out the label of a single page from them.
 * readPageLabels turns qpdf's pairs of page index and label dictionary into ranges and hands them
 * to the PageLabels constructor, which sorts them and leaves one for each first page. labelOf
 * relies on that order for its binary search. Labels that cannot be read end as an empty
 * PageLabels, which gives an empty label for every page.
 */
#include "PageLabels.h"

#include "LoadedDocument.h"

#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <algorithm>

namespace {

// Numbers beyond these are written in digits: a roman numeral of a million
// would be a thousand letters, and so would the letters of a large number.
constexpr int kLargestRoman = 4999;
// At most fifty letters: 1300 is the last number written as a row of fifty Zs.
constexpr int kLargestLetters = 26 * 50;

QString roman(int n) {
    // Largest first, with the subtractive pairs in between, so that taking the largest value that
    // fits is enough: 1994 gives M, CM, XC, IV. Zero or less would give an empty text; labelOf
    // passes only 1 to kLargestRoman.
    static const struct {
        int value;
        const char* digits;
    } parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                 {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                 {5, "V"},    {4, "IV"},   {1, "I"}};
    QString text;
    for (const auto& part : parts) {
        for (; n >= part.value; n -= part.value)
            text += QLatin1String(part.digits);
    }
    return text;
}

// A to Z for the first 26, AA to ZZ for the next 26, and so on.
QString letters(int n) {
    // n must be at least 1. 28 gives 27 / 26 + 1 = 2 letters, each A + 27 % 26 = B: "BB".
    return QString((n - 1) / 26 + 1, QChar(u'A' + (n - 1) % 26));
}

} // namespace

PageLabels::PageLabels(std::vector<Range> ranges) {
    // Stable, so that of several ranges with the same first page the one given last comes last and
    // replaces the others below.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.firstPage < b.firstPage; });
    for (Range& range : ranges) {
        if (!m_ranges.empty() && m_ranges.back().firstPage == range.firstPage)
            m_ranges.back() = std::move(range);
        else
            m_ranges.push_back(std::move(range));
    }
}

QString PageLabels::labelOf(int page) const {
    // The first range that begins after page; the one before it covers page. When there is none
    // before it, page has no label.
    const auto after =
        std::upper_bound(m_ranges.begin(), m_ranges.end(), page,
                         [](int p, const Range& range) { return p < range.firstPage; });
    if (after == m_ranges.begin())
        return QString();
    const Range& range = *(after - 1);
    // Added as long long, since a first number near the largest int would overflow. A range from
    // page 5 numbered from 1 gives page 7 the number 3.
    const long long number = (long long)range.firstNumber + (page - range.firstPage);
    const bool small = number >= 1 && number <= kLargestRoman;
    QString digits;
    switch (range.style) {
    case Style::None:
        break;
    case Style::UpperRoman:
    case Style::LowerRoman:
        digits = small ? roman(int(number)) : QString::number(number);
        if (range.style == Style::LowerRoman)
            digits = digits.toLower();
        break;
    case Style::UpperLetters:
    case Style::LowerLetters:
        digits = number >= 1 && number <= kLargestLetters ? letters(int(number))
                                                          : QString::number(number);
        if (range.style == Style::LowerLetters)
            digits = digits.toLower();
        break;
    case Style::Decimal:
        digits = QString::number(number);
        break;
    }
    // Style::None leaves digits empty, so the label is the prefix alone.
    return range.prefix + digits;
}

namespace engine {

PageLabels readPageLabels(LoadedDocument& source) {
    if (source.pageCount() == 0)
        return PageLabels();
    std::vector<PageLabels::Range> ranges;
    try {
        QPDFPageLabelDocumentHelper labels(source.pdf());
        if (!labels.hasPageLabels())
            return PageLabels();
        // One entry (page index, label dictionary) where the numbering
        // changes, the first page's fabricated where the document gives it
        // none.
        std::vector<QPDFObjectHandle> nums;
        // New indices start at 0, as the pages asked for do, so each index is that of the source's
        // page.
        labels.getLabelsForPageRange(0, source.pageCount() - 1, 0, nums);
        for (size_t i = 0; i + 1 < nums.size(); i += 2) {
            QPDFObjectHandle index = nums[i];
            QPDFObjectHandle label = nums[i + 1];
            // The range before a skipped entry then runs on over its pages.
            if (!index.isInteger() || !label.isDictionary())
                continue;
            PageLabels::Range range;
            // Indices count from 0, the pages of a range from 1.
            range.firstPage = index.getIntValueAsInt() + 1;
            // A missing key reads as null and fails the type checks here and below, so the range
            // keeps its default for it.
            QPDFObjectHandle style = label.getKey("/S");
            if (style.isNameAndEquals("/D"))
                range.style = PageLabels::Style::Decimal;
            else if (style.isNameAndEquals("/R"))
                range.style = PageLabels::Style::UpperRoman;
            else if (style.isNameAndEquals("/r"))
                range.style = PageLabels::Style::LowerRoman;
            else if (style.isNameAndEquals("/A"))
                range.style = PageLabels::Style::UpperLetters;
            else if (style.isNameAndEquals("/a"))
                range.style = PageLabels::Style::LowerLetters;
            QPDFObjectHandle prefix = label.getKey("/P");
            if (prefix.isString())
                range.prefix = QString::fromStdString(prefix.getUTF8Value());
            QPDFObjectHandle start = label.getKey("/St");
            if (start.isInteger())
                range.firstNumber = start.getIntValueAsInt();
            ranges.push_back(std::move(range));
        }
    } catch (const std::exception&) {
        // Labels that cannot be read are none.
        return PageLabels();
    }
    return PageLabels(std::move(ranges));
}

} // namespace engine
