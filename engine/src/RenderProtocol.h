#pragma once

#include <QByteArray>
#include <QString>

#include <QtGlobal>

// What the engine and its page renderer, the helper program pagelift-render,
// say to each other over the helper's standard input (one end of a socket
// pair: the same descriptor carries both ways). A message is its length as a
// 32-bit number in the machine's byte order, then that many bytes of
// QDataStream. The program asks, the helper answers every request in turn:
//
//   Open    path, password  ->  Opened  status, page count
//   Render  page, dpi, side ->  Drawn   status, JPEG bytes
//
// A helper serves one document: the program sends Open once, then any
// number of Render. The password travels only here, never on the helper's
// command line or in its environment. Both programs are built from one
// source tree, so the messages carry no version.
namespace engine::renderprotocol {

enum class Type : quint8 { Open = 1, Render = 2, Opened = 3, Drawn = 4 };

enum class Status : qint32 {
    Ok = 0,
    NeedsPassword, // the document is protected and no password was given
    WrongPassword, // the password given does not open it
    NotRenderable, // Poppler cannot open the document
    NoDocument,    // a Render before a good Open
    NoPage,        // the page is not in the document
    DrawFailed,    // Poppler drew nothing
    JpegFailed,    // the picture could not be made a JPEG
};

struct Message {
    Type type = Type::Open;
    // Open
    QString path;
    QByteArray password;
    // Render: page from 1, at dpi, but no longer than longestSide pixels on
    // either side (0: no limit).
    qint32 page = 0;
    double dpi = 0;
    qint32 longestSide = 0;
    // Opened and Drawn
    Status status = Status::Ok;
    qint32 pageCount = 0; // Opened
    QByteArray jpeg;      // Drawn
};

// Larger than any JPEG of a picture of at most 2,000 x 2,000 pixels; a longer
// message is a broken peer.
constexpr quint32 kLongestMessage = 64u * 1024 * 1024;

// The message as it goes over the wire: its length, then its bytes.
QByteArray encode(const Message& message);

// Takes the first whole message off the front of buffer into message: true
// when there was one; false when the buffer holds only part of one. Sets
// broken (and answers false) when the buffer starts with something that is
// not a message.
bool takeMessage(QByteArray& buffer, Message& message, bool& broken);

} // namespace engine::renderprotocol
