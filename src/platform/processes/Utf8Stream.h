#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decodes UTF-8 that arrives in pieces (reads from a pipe): a character split across
// two pieces comes out whole, because the unfinished sequence at the end of a piece
// waits for the next one. Invalid bytes become U+FFFD, as QString::fromUtf8 does.
class Utf8Stream
{
public:
    // The text of `bytes`, minus a character still unfinished at its end.
    QString feed(QByteArrayView bytes);

    // At the end of the input: what is still held back (an unfinished character
    // becomes U+FFFD). The stream is empty afterwards.
    QString finish();

private:
    QByteArray m_held;
};
