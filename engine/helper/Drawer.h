#pragma once

#include "RenderProtocol.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Poppler {
class Document;
}

// What pagelift-render does with the one document it holds, apart from its
// messages: opens it, walks its page tree ahead, draws a page as a JPEG.
// Answers in the protocol's messages (RenderProtocol.h). Also linked by the
// fuzz target that draws pages in its own process.
class Drawer {
public:
    Drawer();
    ~Drawer();
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;

    // An Opened message: Ok with the page count, or why it does not open.
    engine::renderprotocol::Message open(const QString& path, const QByteArray& password);

    // Walks a few more pages of the tree; false when there is no more to walk.
    bool walkOn();

    // A Drawn message: page (from 1) at dpi, its longer side at most
    // longestSide pixels (0: no limit), as JPEG bytes, or why it was not drawn.
    engine::renderprotocol::Message draw(int page, double dpi, int longestSide);

private:
    std::unique_ptr<Poppler::Document> m_document;
    int m_walked = 0;
    int m_walkEnd = 0;
};
