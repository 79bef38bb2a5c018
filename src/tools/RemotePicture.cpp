/*
 * Turns a stored address into a fetchable URL, sends a single Http request with a time-out and a
 * size cap, and decodes the body on a worker thread.
 */
#include "tools/RemotePicture.h"

#include "network/GoogleMapsClient.h"
#include "network/Http.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace RemotePicture {

namespace {

QImage decoded(const QByteArray &bytes)
{
    return QImage::fromData(bytes);
}

} // namespace

QCoro::Task<QImage> fetch(QString stored)
{
    const QUrl url = GoogleMapsClient::fetchablePictureUrl(stored);
    // An empty URL means there is nothing to send, so no request is made.
    if (url.isEmpty())
        co_return QImage();
    Http::Request request;
    request.url = url;
    request.timeout = timeout;
    request.maxBytes = maxBytes;
    const Http::Response response = co_await Http::send(request);
    if (!response.isOk() || response.body.isEmpty())
        co_return QImage();
    // Decoding runs on the thread pool so a large body does not block the awaiting thread. An
    // undecodable body yields a null image.
    co_return co_await QtConcurrent::run(&decoded, response.body);
}

} // namespace RemotePicture
