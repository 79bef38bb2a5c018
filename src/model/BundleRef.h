#pragma once

#include "model/BundleModels.h"

#include <QMetaType>
#include <QObject>

#include <memory>

// The published bundle as the views pass it around: a cheap, shared,
// read-only handle. Copies share one bundle, so handing it from the engine
// to every panel copies nothing; two handles are equal when they hold the
// same published bundle (a new publication is a new handle).
class BundleRef
{
    Q_GADGET
    Q_PROPERTY(bool isValid READ isValid)

public:
    BundleRef() = default;
    explicit BundleRef(ClockBundle bundle)
        : m_bundle(std::make_shared<const ClockBundle>(std::move(bundle)))
    {
    }

    bool isValid() const { return m_bundle != nullptr; }
    // The bundle; only while isValid().
    const ClockBundle &operator*() const { return *m_bundle; }
    const ClockBundle *operator->() const { return m_bundle.get(); }
    const ClockBundle *get() const { return m_bundle.get(); }

    friend bool operator==(const BundleRef &a, const BundleRef &b)
    {
        return a.m_bundle == b.m_bundle;
    }

private:
    std::shared_ptr<const ClockBundle> m_bundle;
};

Q_DECLARE_METATYPE(BundleRef)
