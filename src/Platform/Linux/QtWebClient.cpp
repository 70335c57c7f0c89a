#include "Platform/Linux/QtWebClient.h"

#include "Platform/Linux/ModuleEntries.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// How much of a reply Qt holds between two reads: the step the cap is checked at, not the cap.
constexpr qint64 readStep = 64 * 1024;

// A reply's body, read as it comes in small reads so that a fast or endless body cannot pile up,
// up to `cap` bytes: past that (or when the declared length says so, before any byte comes) the
// reply is aborted and there is no body.
class CappedBody : public QObject {
public:
    CappedBody(QNetworkReply* reply, qint64 cap) : QObject(reply), reply_(reply), cap_(cap)
    {
        reply->setReadBufferSize(readStep);
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > cap_)
                stop();
        });
        connect(reply, &QNetworkReply::readyRead, this, &CappedBody::read);
    }

    // The whole body, once the reply has finished; nothing when it passed the cap.
    std::optional<QByteArray> take()
    {
        if (!over_)
            read();
        if (over_)
            return std::nullopt;
        return std::exchange(bytes_, {});
    }

private:
    void read()
    {
        bytes_ += reply_->read(cap_ + 1 - bytes_.size());
        if (bytes_.size() > cap_)
            stop();
    }
    void stop()
    {
        over_ = true;
        bytes_.clear();
        reply_->abort();
    }

    QNetworkReply* reply_;
    qint64 cap_;
    QByteArray bytes_;
    bool over_ = false;
};

} // namespace

// The access manager and its replies, on the client's thread.
class QtWebClient::Requests : public QObject {
public:
    explicit Requests(QtWebClient* client) : client_(client) {}

    void get(quint64 number, const QUrl& url, qint64 cap)
    {
        if (!network_)
            network_ = new QNetworkAccessManager(this);
        QNetworkReply* reply = network_->get(QNetworkRequest(url));
        auto* body = new CappedBody(reply, cap);
        replies_.insert(number, reply);
        connect(reply, &QNetworkReply::finished, this, [this, number, reply, body] {
            reply->deleteLater();
            if (!replies_.remove(number))
                return;
            // An error status is an answer too (its page simply lacks what was asked for); only the
            // errors below the content ones mean that no server answered.
            std::optional<QByteArray> answer;
            if (reply->error() == QNetworkReply::NoError || reply->error() >= QNetworkReply::ContentAccessDenied)
                answer = body->take();
            QMetaObject::invokeMethod(client_, [client = client_, number, answer = std::move(answer)]() mutable {
                if (const Answered answered = client->answers_.take(number))
                    answered(std::move(answer));
            }, Qt::QueuedConnection);
        });
    }

    void abort(quint64 number)
    {
        if (QNetworkReply* reply = replies_.take(number))
            reply->abort();
    }

private:
    QtWebClient* client_;
    QNetworkAccessManager* network_ = nullptr;
    QHash<quint64, QNetworkReply*> replies_;
};

QtWebClient::QtWebClient() : requests_(new Requests(this))
{
    thread_.setObjectName(QStringLiteral("quillmere.web"));
    requests_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, requests_, &QObject::deleteLater);
    thread_.start();
}

QtWebClient::~QtWebClient()
{
    thread_.quit();
    thread_.wait();
}

quint64 QtWebClient::get(const QUrl& url, qint64 cap, Answered answered)
{
    const quint64 number = ++last_;
    answers_.insert(number, std::move(answered));
    QMetaObject::invokeMethod(requests_, [requests = requests_, number, url, cap] { requests->get(number, url, cap); },
                              Qt::QueuedConnection);
    return number;
}

void QtWebClient::abort(quint64 number)
{
    if (answers_.remove(number))
        QMetaObject::invokeMethod(requests_, [requests = requests_, number] { requests->abort(number); },
                                  Qt::QueuedConnection);
}

std::optional<QByteArray> QtWebClient::download(const QUrl& url, qint64 cap, double timeout)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    auto* body = new CappedBody(reply, cap);
    bool late = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        late = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(int(timeout * 1000));
    if (!reply->isFinished())
        loop.exec();
    std::optional<QByteArray> bytes;
    if (!late && reply->error() == QNetworkReply::NoError)
        bytes = body->take();
    delete reply;
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

extern "C" Q_DECL_EXPORT QObject* quillmereWebClient() { return new QtWebClient; }
static_assert(std::is_same_v<decltype(quillmereWebClient), ModuleEntry::MakeObject>);

extern "C" Q_DECL_EXPORT std::optional<QByteArray> quillmereDownload(const QUrl& url, qint64 cap, double timeout)
{
    return QtWebClient::download(url, cap, timeout);
}
static_assert(std::is_same_v<decltype(quillmereDownload), ModuleEntry::Download>);
