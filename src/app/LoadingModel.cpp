/*
 * Serves the loading view's texts and look. Its one piece of state is the error reason, and a
 * change to it alone drives the three error properties through errorChanged.
 */
#include "app/LoadingModel.h"

#include "model/Theme.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;
using Style = TextStyles::Style;

LoadingModel::LoadingModel(QObject *parent)
    : QObject(parent)
{}

void LoadingModel::setError(const QVariant &error)
{
    // QML's undefined and null both arrive as "no reason".
    const QVariant kept = error.isValid() && !error.isNull() ? error : QVariant();
    // Both validity and text are compared, so setting the same reason again, or clearing one
    // already cleared, emits nothing; an empty text is still a valid reason and differs from none.
    if (kept.isValid() == m_error.isValid() && kept.toString() == m_error.toString())
        return;
    m_error = kept;
    Q_EMIT errorChanged();
}

bool LoadingModel::showsError() const
{
    return m_error.isValid();
}

QString LoadingModel::errorText() const
{
    // Empty both when there is no reason and when the reason is an empty text; showsError tells
    // the two apart.
    return m_error.toString();
}

QString LoadingModel::retryText() const
{
    return u"Try again"_s;
}

QString LoadingModel::settingsText() const
{
    return u"Location Settings…"_s;
}

QString LoadingModel::progressText() const
{
    return u"Finding your location…"_s;
}

QVariantMap LoadingModel::look() const
{
    return {
        {u"symbolSize"_s, 46.0},
        {u"symbolColor"_s, Theme::gold()},
        {u"titleFont"_s, TextStyles::font(Style::Title2, QFont::DemiBold)},
        {u"titleColor"_s, QColor(Qt::white)},
        {u"textFont"_s, TextStyles::font(Style::Body)},
        {u"secondaryColor"_s, Theme::textMuted()},
        {u"errorMaxWidth"_s, 420.0},
        {u"spacing"_s, 18.0},
        {u"buttonSpacing"_s, 12.0},
        {u"margin"_s, 20.0},
        {u"tint"_s, Theme::gold()},
        {u"spinnerSize"_s, 28.0},
        {u"spinnerDots"_s, 8},
        {u"spinnerDotSize"_s, 5.0},
        {u"spinnerPeriod"_s, 1000},
    };
}
