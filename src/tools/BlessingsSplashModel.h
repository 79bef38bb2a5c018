#pragma once

#include "network/BlessingsCache.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

// The blessings splash: the stored cards "alhamdulillah", "mashallah" and
// "fi_sabilillah" (or the built-in ones) one after another, each fading in
// and moving on by itself after `autoAdvanceSeconds` or at a tap. Passing
// the last card ends the splash: `continued` comes exactly once, and a step
// still pending for that card does nothing.
class BlessingsSplashModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal autoAdvanceSeconds READ autoAdvanceSeconds WRITE setAutoAdvanceSeconds NOTIFY
                   autoAdvanceSecondsChanged)
    // The card on screen, counted from 0; it only moves forward.
    Q_PROPERTY(int index READ index NOTIFY cardChanged)
    // Whether the card's texts have been asked to fade in.
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)

    Q_PROPERTY(QString arabic READ arabic NOTIFY cardChanged)
    Q_PROPERTY(QString transliteration READ transliteration NOTIFY cardChanged)
    Q_PROPERTY(QString english READ english NOTIFY cardChanged)
    // The divider and the prayer for the author come with its Arabic text.
    Q_PROPERTY(bool showsDua READ showsDua NOTIFY cardChanged)
    Q_PROPERTY(QString duaArabic READ duaArabic NOTIFY cardChanged)
    Q_PROPERTY(QString duaEnglish READ duaEnglish NOTIFY cardChanged)
    Q_PROPERTY(bool showsDuaEnglish READ showsDuaEnglish NOTIFY cardChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY cardChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY cardChanged)
    Q_PROPERTY(QString accessibleHint READ accessibleHint CONSTANT)

    Q_PROPERTY(QColor backdropColor READ backdropColor CONSTANT)
    Q_PROPERTY(QColor arabicColor READ arabicColor CONSTANT)
    Q_PROPERTY(qreal arabicSize READ arabicSize CONSTANT)
    Q_PROPERTY(QColor transliterationColor READ transliterationColor CONSTANT)
    Q_PROPERTY(QColor englishColor READ englishColor CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor CONSTANT)
    Q_PROPERTY(qreal dividerWidth READ dividerWidth CONSTANT)
    Q_PROPERTY(QColor duaArabicColor READ duaArabicColor CONSTANT)
    Q_PROPERTY(qreal duaArabicSize READ duaArabicSize CONSTANT)
    Q_PROPERTY(QColor hintColor READ hintColor CONSTANT)
    Q_PROPERTY(qreal padding READ padding CONSTANT)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)
    Q_PROPERTY(qreal hintGap READ hintGap CONSTANT)
    Q_PROPERTY(int fadeMilliseconds READ fadeMilliseconds CONSTANT)
    Q_PROPERTY(qreal riseDistance READ riseDistance CONSTANT)

public:
    explicit BlessingsSplashModel(QObject *parent = nullptr);
    ~BlessingsSplashModel() override;

    qreal autoAdvanceSeconds() const { return m_autoAdvanceSeconds; }
    void setAutoAdvanceSeconds(qreal seconds);
    int index() const { return m_index; }
    bool revealed() const { return m_revealed; }
    bool finished() const { return m_finished; }

    // The card on screen: the built-in "fi_sabilillah" one when the set holds
    // none of the three.
    BlessingsCard card() const;
    int cardCount() const { return int(m_cards.size()); }

    QString arabic() const { return card().arabic; }
    QString transliteration() const { return card().transliteration; }
    QString english() const { return card().english; }
    bool showsDua() const { return !card().authorDuaArabic.isEmpty(); }
    QString duaArabic() const { return card().authorDuaArabic; }
    QString duaEnglish() const { return card().authorDuaEnglish; }
    bool showsDuaEnglish() const { return showsDua() && !duaEnglish().isEmpty(); }
    QString hint() const;
    QString accessibleName() const;
    QString accessibleHint() const;

    QColor backdropColor() const;
    QColor arabicColor() const;
    qreal arabicSize() const;
    QColor transliterationColor() const;
    QColor englishColor() const;
    QColor dividerColor() const;
    qreal dividerWidth() const { return 220; }
    QColor duaArabicColor() const;
    qreal duaArabicSize() const;
    QColor hintColor() const;
    qreal padding() const { return 28; }
    qreal spacing() const { return 14; }
    qreal hintGap() const { return 8; }
    int fadeMilliseconds() const { return 350; }
    qreal riseDistance() const { return 8; }

    // The splash came on screen: the stored cards are read, the first card
    // fades in and its automatic step is set.
    Q_INVOKABLE void start();
    // A tap: the next card, or the end after the last one.
    Q_INVOKABLE void advance();

Q_SIGNALS:
    void autoAdvanceSecondsChanged();
    void cardChanged();
    void revealedChanged();
    void finishedChanged();
    // The user has passed the last card.
    void continued();

private:
    void reveal();
    void scheduleAdvance();
    static QCoro::Task<> advanceLater(QPointer<BlessingsSplashModel> model, int index,
                                      std::chrono::milliseconds wait);

    qreal m_autoAdvanceSeconds = 2.2;
    QList<BlessingsCard> m_cards;
    int m_index = 0;
    bool m_revealed = false;
    bool m_started = false;
    bool m_finished = false;
};
