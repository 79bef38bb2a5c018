/*
 * Exposes the face's header, status-row and footer content to QML from the shown bundle. refresh()
 * rebuilds the status pills into a three-role list model, caches the clock line, then announces
 * contentChanged; the other text getters compute from shown() on each read. The pills also depend
 * on the shared sun picture status, so a change in its answer re-runs refresh(). look() builds the
 * fonts and spacings, some of which follow the compact flag and the script direction.
 */
#include "face/FaceFrameModel.h"

#include "face/FaceFrame.h"
#include "ui/FaceLook.h"
#include "face/SunPictureStatus.h"
#include "model/Theme.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;
using TextStyles::Style;

FaceFrameModel::FaceFrameModel(QObject *parent)
    : BundleView(parent)
    , m_pills({"text", "textColor", "background"})
{
    // The pills depend on whether the sun picture status has answered, so each change of that
    // answer rebuilds them.
    connect(&SunPictureStatus::shared(), &SunPictureStatus::answeredChanged, this,
            &FaceFrameModel::refresh);
    // Fills the pills and clock line at once, so the first read is not empty.
    refresh();
}

void FaceFrameModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    // look() reads m_compact for the pill spacing, the side margin and the status spacing, so it
    // is announced again as well.
    Q_EMIT lookChanged();
}

void FaceFrameModel::refresh()
{
    QList<QVariantList> rows;
    for (const FaceFrame::Pill &pill :
         FaceFrame::pills(shown(), SunPictureStatus::shared().answered(), alertsScope()))
        rows.append({pill.text(), pill.textColour(), pill.background()});
    m_pills.setRows(rows);
    // The identifier the settings made sure of when they were built: the
    // face only shows it, and never writes the keyring.
    const QString clockId = settings() ? settings()->clockId().trimmed() : QString();
    // No settings, or an identifier that fails the validity check after trimming, shows an em dash
    // in its place.
    m_clockLine = FaceFrame::clockLine(
        shown(), AppSettings::isValidClockId(clockId) ? clockId : u"\u2014"_s);
    Q_EMIT contentChanged();
}

QString FaceFrameModel::cityText() const
{
    return FaceFrame::cityText(shown());
}

QString FaceFrameModel::learnTitle() const
{
    return FaceFrame::learnTitle(learnAdhanButtonTitle(), shown());
}

QString FaceFrameModel::networkLine() const
{
    return FaceFrame::networkLine(shown()).value_or(QString());
}

QString FaceFrameModel::creditsLine() const
{
    return FaceFrame::creditsLine(shown()).value_or(QString());
}

QVariantMap FaceFrameModel::look() const
{
    const QFont city = TextStyles::font(Style::Title3, QFont::Bold);
    // cityMinimumPixelSize lets the city shrink to 60% of its font's pixel size; the pill spacing
    // and margins tighten when compact.
    return forScript({
        {u"cityFont"_s, city},
        // Spaced-out capitals; Arabic letters join, so they keep together.
        {u"cityTracking"_s, rightToLeft() ? 0.0 : 2.0},
        {u"cityMinimumPixelSize"_s, FaceLook::minimumPixelSize(city.pixelSize(), 0.6)},
        {u"gearSymbolSize"_s, TextStyles::metrics(Style::Title3).pixelSize},
        {u"gearColor"_s, Theme::textMuted()},
        {u"headerSpacing"_s, 10.0},
        {u"pillFont"_s, TextStyles::font(Style::Caption2)},
        {u"pillHPadding"_s, 10.0},
        {u"pillVPadding"_s, 5.0},
        {u"pillSpacing"_s, m_compact ? 8.0 : 10.0},
        {u"pillSideMargin"_s, m_compact ? 2.0 : 0.0},
        {u"statusSpacing"_s, m_compact ? 4.0 : 6.0},
        {u"sourcesSpacing"_s, 2.0},
        {u"sourcesTopMargin"_s, 2.0},
        {u"networkFont"_s, TextStyles::font(Style::Caption2, QFont::DemiBold)},
        {u"creditsFont"_s, TextStyles::font(10)},
        {u"clockFont"_s, TextStyles::font(Style::Caption2, QFont::DemiBold)},
    });
}
