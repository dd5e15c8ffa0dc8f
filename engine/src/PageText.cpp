#include "PageText.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

namespace {

// An affine matrix [a b c d e f] as PDF writes them: a point (x, y) goes to
// (a x + c y + e, b x + d y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This, then m (this × m).
    Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
    double yOf(double x, double y) const { return b * x + d * y + f; }
    double xOf(double x, double y) const { return a * x + c * y + e; }
};

class TextTop : public QPDFObjectHandle::ParserCallbacks {
public:
    TextTop(double left, double bottom, double right, double top)
        : m_left(left), m_bottom(bottom), m_right(right), m_top(top) {}

    std::optional<double> found;

    void handleObject(QPDFObjectHandle object, size_t, size_t) override {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        run(object.getOperatorValue());
        m_operands.clear();
    }
    void handleEOF() override {}

private:
    double number(size_t i) {
        return i < m_operands.size() && m_operands[i].isNumber() ? m_operands[i].getNumericValue()
                                                                 : 0.0;
    }
    Matrix matrixOperands() {
        return {number(0), number(1), number(2), number(3), number(4), number(5)};
    }
    void nextLine(double tx, double ty) {
        m_line = Matrix{1, 0, 0, 1, tx, ty}.then(m_line);
        m_text = m_line;
    }
    void shown() {
        // The line's baseline at its start, and its top a font size above it.
        const Matrix toPage = m_text.then(m_ctm);
        const double baseX = toPage.xOf(0, m_rise);
        const double baseY = toPage.yOf(0, m_rise);
        const double topY = toPage.yOf(0, m_rise + m_size);
        if (baseX < m_left || baseX > m_right || baseY < m_bottom || baseY > m_top)
            return;
        const double highest = std::min(std::max(baseY, topY), m_top);
        found = found ? std::max(*found, highest) : highest;
    }
    bool showsSomething(size_t i) {
        if (i >= m_operands.size())
            return false;
        QPDFObjectHandle text = m_operands[i];
        if (text.isString())
            return !text.getStringValue().empty();
        if (text.isArray())
            for (QPDFObjectHandle part : text.getArrayAsVector())
                if (part.isString() && !part.getStringValue().empty())
                    return true;
        return false;
    }

    void run(const std::string& op) {
        if (op == "q") {
            m_saved.push_back(m_ctm);
        } else if (op == "Q") {
            if (!m_saved.empty()) {
                m_ctm = m_saved.back();
                m_saved.pop_back();
            }
        } else if (op == "cm") {
            m_ctm = matrixOperands().then(m_ctm);
        } else if (op == "BT") {
            m_text = m_line = Matrix();
        } else if (op == "Tf") {
            m_size = number(1);
        } else if (op == "TL") {
            m_leading = number(0);
        } else if (op == "Ts") {
            m_rise = number(0);
        } else if (op == "Td") {
            nextLine(number(0), number(1));
        } else if (op == "TD") {
            m_leading = -number(1);
            nextLine(number(0), number(1));
        } else if (op == "Tm") {
            m_text = m_line = matrixOperands();
        } else if (op == "T*") {
            nextLine(0, -m_leading);
        } else if (op == "Tj" || op == "TJ") {
            if (showsSomething(0))
                shown();
        } else if (op == "'") {
            nextLine(0, -m_leading);
            if (showsSomething(0))
                shown();
        } else if (op == "\"") {
            nextLine(0, -m_leading);
            if (showsSomething(2))
                shown();
        }
    }

    const double m_left, m_bottom, m_right, m_top;
    std::vector<QPDFObjectHandle> m_operands;
    Matrix m_ctm;
    std::vector<Matrix> m_saved;
    Matrix m_text, m_line;
    double m_size = 0, m_leading = 0, m_rise = 0;
};

} // namespace

std::optional<double> textTopOf(QPDFObjectHandle page) {
    try {
        QPDFPageObjectHelper helper(page);
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        if (rotate.isInteger() && rotate.getIntValue() % 360 != 0)
            return std::nullopt;
        const QPDFObjectHandle::Rectangle box =
            helper.getCropBox(false, true).getArrayAsRectangle();
        TextTop top(std::min(box.llx, box.urx), std::min(box.lly, box.ury),
                    std::max(box.llx, box.urx), std::max(box.lly, box.ury));
        helper.parseContents(&top);
        return top.found;
    } catch (const std::exception&) {
        // Contents that cannot be read show no text that can be found.
        return std::nullopt;
    }
}

} // namespace engine
