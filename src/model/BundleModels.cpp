#include "model/BundleModels.h"

#include "model/LocalLabels.h"

QString Alert::id() const
{
    return type.value_or(QString()) + event.value_or(QString()) + headline.value_or(QString())
           + time.value_or(QString());
}

QString ClockBundle::label(const QString &key) const
{
    return LocalLabels::lookup(labels, key).value_or(key);
}
