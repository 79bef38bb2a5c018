#pragma once

#include "app/WindowScreen.h"

// A screen a test sets: the window moves to another screen, or its screen
// takes another resolution, when the test gives it another free area.
class FakeWindowScreen final : public WindowScreen
{
public:
    explicit FakeWindowScreen(const QRect &area)
        : m_area(area)
    {}

    std::optional<QRect> freeArea() const override { return m_area; }
    void setFreeArea(const QRect &area)
    {
        m_area = area;
        Q_EMIT changed();
    }

private:
    QRect m_area;
};
