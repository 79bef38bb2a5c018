/*
 * Counts each start of heading updates and emits every reading a test delivers, unfiltered, as
 * headingUpdated.
 */
#include "support/FakeHeadingSource.h"

FakeHeadingSource::FakeHeadingSource(bool available, QObject *parent)
    : HeadingSource(parent)
    , m_available(available)
{}

void FakeHeadingSource::startUpdatingHeading()
{
    ++m_startCount;
}

void FakeHeadingSource::deliver(const Reading &reading)
{
    Q_EMIT headingUpdated(reading);
}
