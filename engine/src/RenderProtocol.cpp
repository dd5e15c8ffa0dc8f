/*
 * Turns a Message into length-prefixed bytes and back. encode() writes the type byte and then only
 * the fields of that type; takeMessage() reads them in the same order, so a change to one switch
 * needs the same change in the other. The caller keeps the buffer between reads and calls again as
 * bytes arrive.
 */
#include "RenderProtocol.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace engine::renderprotocol {

namespace {

// Fixes the layout of the streamed fields, and must be set on both the writing and the reading
// stream.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray encode(const Message& message) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << quint8(message.type);
        switch (message.type) {
        case Type::Open:
            out << message.path << message.password;
            break;
        case Type::Render:
            out << message.page << message.dpi << message.longestSide;
            break;
        case Type::Opened:
            out << qint32(message.status) << message.pageCount;
            break;
        case Type::Drawn:
            out << qint32(message.status) << message.jpeg;
            break;
        }
    }
    // A Render body is 1 + 4 + 8 + 4 = 17 bytes, so 21 go over the wire.
    const quint32 length = quint32(body.size());
    QByteArray wire(sizeof length, Qt::Uninitialized);
    std::memcpy(wire.data(), &length, sizeof length);
    return wire + body;
}

bool takeMessage(QByteArray& buffer, Message& message, bool& broken) {
    broken = false;
    quint32 length = 0;
    if (size_t(buffer.size()) < sizeof length)
        return false;
    std::memcpy(&length, buffer.constData(), sizeof length);
    // Checked before the body is awaited, so that an impossible length fails at once instead of
    // letting the buffer grow towards it.
    if (length == 0 || length > kLongestMessage) {
        broken = true;
        return false;
    }
    // The buffer stays untouched until the message is whole: 10 of 21 bytes change nothing.
    if (size_t(buffer.size()) < sizeof length + length)
        return false;
    const QByteArray body = buffer.mid(sizeof length, length);
    buffer.remove(0, qsizetype(sizeof length + length));

    QDataStream in(body);
    in.setVersion(kStreamVersion);
    quint8 type = 0;
    in >> type;
    // Clears what an earlier message left in the fields this type does not carry.
    message = Message();
    message.type = Type(type);
    qint32 status = 0;
    switch (message.type) {
    case Type::Open:
        in >> message.path >> message.password;
        break;
    case Type::Render:
        in >> message.page >> message.dpi >> message.longestSide;
        break;
    case Type::Opened:
        in >> status >> message.pageCount;
        break;
    case Type::Drawn:
        in >> status >> message.jpeg;
        break;
    default:
        broken = true;
        return false;
    }
    message.status = Status(status);
    // Catches a body too short for its fields as well as one with bytes left over.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        broken = true;
        return false;
    }
    return true;
}

} // namespace engine::renderprotocol
