#pragma once

#include <QSize>

namespace WindowDefaults {

// The clock window's first size: phone-sized while HALVORO_PHONE is set.
QSize size();

} // namespace WindowDefaults
