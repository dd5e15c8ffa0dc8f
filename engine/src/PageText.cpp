#include "PageText.h"

#include <QByteArray>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <cmath>
#include <memory>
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

// The operators of a content stream that place and show text, read token by
// token (a parse into objects would cost several times as much): the pieces
// shown within the box.
class TextTop {
public:
    TextTop(double left, double bottom, double right, double top)
        : m_left(left), m_bottom(bottom), m_right(right), m_top(top) {}

    std::vector<PageTextLine> found;

    void read(const std::shared_ptr<InputSource>& input) {
        QPDFTokenizer tokenizer;
        tokenizer.allowEOF();
        int arrays = 0;
        for (;;) {
            const QPDFTokenizer::Token token = tokenizer.readToken(input, "content", true);
            switch (token.getType()) {
            case QPDFTokenizer::tt_eof:
                return;
            case QPDFTokenizer::tt_integer:
            case QPDFTokenizer::tt_real:
                // Read in the C locale, as the file writes numbers.
                m_numbers.push_back(QByteArray::fromStdString(token.getValue()).toDouble());
                break;
            case QPDFTokenizer::tt_string:
                if (!token.getValue().empty())
                    m_text = true;
                break;
            case QPDFTokenizer::tt_array_open:
                ++arrays;
                break;
            case QPDFTokenizer::tt_array_close:
                arrays = std::max(0, arrays - 1);
                break;
            case QPDFTokenizer::tt_word:
                if (token.getValue() == "ID") {
                    // An inline image's data: read past, as qpdf's own parser does.
                    char after = 0;
                    input->read(&after, 1);
                    tokenizer.expectInlineImage(input);
                    tokenizer.readToken(input, "content", true);
                } else if (arrays == 0) {
                    run(token.getValue());
                    m_numbers.clear();
                    m_text = false;
                }
                break;
            default:
                break; // names, dictionaries (marked content): no text's place
            }
        }
    }

private:
    double number(size_t i) const { return i < m_numbers.size() ? m_numbers[i] : 0.0; }
    Matrix matrixOperands() const {
        return {number(0), number(1), number(2), number(3), number(4), number(5)};
    }
    void nextLine(double tx, double ty) {
        m_line = Matrix{1, 0, 0, 1, tx, ty}.then(m_line);
        m_textMatrix = m_line;
    }
    void shown() {
        if (!m_text)
            return;
        // The line's baseline at its start, and its top a font size above it.
        const Matrix toPage = m_textMatrix.then(m_ctm);
        const double baseX = toPage.xOf(0, m_rise);
        const double baseY = toPage.yOf(0, m_rise);
        const double topY = toPage.yOf(0, m_rise + m_size);
        if (baseX < m_left || baseX > m_right || baseY < m_bottom || baseY > m_top)
            return;
        found.push_back({baseY, std::abs(topY - baseY)});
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
            m_textMatrix = m_line = Matrix();
        } else if (op == "Tf") {
            m_size = m_numbers.empty() ? 0.0 : m_numbers.back();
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
            m_textMatrix = m_line = matrixOperands();
        } else if (op == "T*") {
            nextLine(0, -m_leading);
        } else if (op == "Tj" || op == "TJ") {
            shown();
        } else if (op == "'" || op == "\"") {
            nextLine(0, -m_leading);
            shown();
        }
    }

    const double m_left, m_bottom, m_right, m_top;
    std::vector<double> m_numbers; // the operands of the next operator that are numbers
    bool m_text = false;           // its operands show text: a string that is not empty
    Matrix m_ctm;
    std::vector<Matrix> m_saved;
    Matrix m_textMatrix, m_line;
    double m_size = 0, m_leading = 0, m_rise = 0;
};

} // namespace

std::vector<PageTextLine> textOf(QPDFObjectHandle page) {
    try {
        QPDFPageObjectHelper helper(page);
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        if (rotate.isInteger() && rotate.getIntValue() % 360 != 0)
            return {};
        const QPDFObjectHandle::Rectangle box =
            helper.getCropBox(false, true).getArrayAsRectangle();
        TextTop top(std::min(box.llx, box.urx), std::min(box.lly, box.ury),
                    std::max(box.llx, box.urx), std::max(box.lly, box.ury));
        Pl_Buffer contents("page contents");
        helper.pipeContents(&contents);
        const std::shared_ptr<Buffer> bytes = contents.getBufferSharedPointer();
        top.read(std::make_shared<BufferInputSource>("page contents", bytes.get()));
        return top.found;
    } catch (const std::exception&) {
        // Contents that cannot be read show no text that can be found.
        return {};
    }
}

} // namespace engine
