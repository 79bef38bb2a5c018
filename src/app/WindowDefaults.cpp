/*
 * Chooses the window's first size from one environment check, nothing measured.
 */
#include "app/WindowDefaults.h"

#include <QtGlobal>

namespace WindowDefaults {

QSize size()
{
    if (qEnvironmentVariableIsSet("HALVORO_PHONE"))
        return {402, 850};
    return {1280, 860};
}

} // namespace WindowDefaults
