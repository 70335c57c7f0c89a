/*
 * Turns an optional payload into one line of JSON; compact output contains no raw line breaks, so
 * a reader can split the stream at each line feed.
 */
#include "StreamMessage.h"

#include <QJsonDocument>

QByteArray StreamMessage::line(bool diff, const std::optional<QJsonObject>& payload)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("data")}, {QStringLiteral("diff"), diff}};
    if (payload)
        message.insert(QStringLiteral("payload"), *payload);
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray StreamMessage::snapshot(const std::optional<QJsonObject>& payload)
{
    if (!payload)
        return QByteArrayLiteral("null\n");
    return QJsonDocument(*payload).toJson(QJsonDocument::Compact) + '\n';
}
