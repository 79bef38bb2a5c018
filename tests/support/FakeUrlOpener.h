#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Stands in for the desktop's URL opener while it lives: it records every
// address it is handed and answers as told, opening nothing.
class FakeUrlOpener final : public UrlOpener
{
public:
    explicit FakeUrlOpener(bool accepts = true)
        : m_accepts(accepts)
    {
        UrlOpener::setShared(this);
    }
    ~FakeUrlOpener() override { UrlOpener::setShared(nullptr); }
    FakeUrlOpener(const FakeUrlOpener &) = delete;
    FakeUrlOpener &operator=(const FakeUrlOpener &) = delete;

    bool open(const QUrl &url) override
    {
        m_opened.append(url);
        return m_accepts;
    }

    void setAccepts(bool accepts) { m_accepts = accepts; }
    // Every address handed over, in order, refused ones included.
    const QList<QUrl> &opened() const { return m_opened; }

private:
    bool m_accepts;
    QList<QUrl> m_opened;
};
