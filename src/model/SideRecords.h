/*
 * Declares the bundle's side records as field tables that Json's codec reads and writes. Each
 * jsonFields tuple pairs a snake_case key with a member, and SORVANE_JSON_RECORD adds fromJson,
 * toJson and member-wise equality. A plain member is required, so one missing or null required key
 * makes the whole record fail to decode, along with any record holding it; std::optional members
 * may be absent. Nested records and lists of records decode through the same tables, so one bad
 * element of a list fails its owner. No record here defines jsonTidy, so values are kept exactly
 * as read.
 */
#pragma once

// The smaller records the bundle carries beside the day's data, and the
// address records of the search and of the server's copy of a fixed address.

#include "model/Json.h"

// Of its five fields only version may be absent, so {"available": false} fails because url, title
// and text are missing. No member is a double, so toJson always yields an object.
struct AdhanItem {
    bool available = false;
    QString url;
    std::optional<QString> version;
    QString title;
    QString text;

    // Keys are matched exactly, so "URL" would be ignored as unknown and url counted as missing.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            Json::field("available", &AdhanItem::available), Json::field("url", &AdhanItem::url),
            Json::field("version", &AdhanItem::version), Json::field("title", &AdhanItem::title),
            Json::field("text", &AdhanItem::text)};
    }
    // The defaulted == compares all five members, so two items that differ only in version compare
    // unequal.
    SORVANE_JSON_RECORD(AdhanItem)
};

// Both prayers' entries are required; a bundle with fajr but no regular decodes to nothing.
struct AdhanBundle {
    AdhanItem fajr;
    AdhanItem regular;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("fajr", &AdhanBundle::fajr),
                          Json::field("regular", &AdhanBundle::regular)};
    }
    SORVANE_JSON_RECORD(AdhanBundle)
};

// slot takes whole numbers only: 2 and 2.0 decode, while 2.5 fails the slot and with it Branding's
// logos list.
struct LogoSlot {
    qint64 slot = 0;
    QString url;
    std::optional<QString> version;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("slot", &LogoSlot::slot), Json::field("url", &LogoSlot::url),
                          Json::field("version", &LogoSlot::version)};
    }
    SORVANE_JSON_RECORD(LogoSlot)
};

// Only logo_available and logo_url are required; every other key may be missing or null.
struct Branding {
    bool logoAvailable = false;
    QString logoUrl;
    std::optional<qint64> activeLogo;
    std::optional<bool> rotateLogos;
    // The list is decoded as a whole, so one malformed slot makes the entire Branding decode to
    // nothing rather than to a shorter list.
    std::optional<QList<LogoSlot>> logos;
    std::optional<QString> bundleVersion;
    std::optional<bool> nosvAvailable;
    std::optional<QString> nosvUrl;
    std::optional<QString> nosvVersion;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("logo_available", &Branding::logoAvailable),
                          Json::field("logo_url", &Branding::logoUrl),
                          Json::field("active_logo", &Branding::activeLogo),
                          Json::field("rotate_logos", &Branding::rotateLogos),
                          Json::field("logos", &Branding::logos),
                          Json::field("bundle_version", &Branding::bundleVersion),
                          Json::field("nosv_available", &Branding::nosvAvailable),
                          Json::field("nosv_url", &Branding::nosvUrl),
                          Json::field("nosv_version", &Branding::nosvVersion)};
    }
    SORVANE_JSON_RECORD(Branding)
};

// All three network texts are required; empty strings are accepted.
struct SourceNetwork {
    QString code;
    QString nickname;
    QString continent;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("code", &SourceNetwork::code),
                          Json::field("nickname", &SourceNetwork::nickname),
                          Json::field("continent", &SourceNetwork::continent)};
    }
    SORVANE_JSON_RECORD(SourceNetwork)
};

// Each item needs provider, nickname and active. A moon item lacking any of them fails Sources as
// a whole, since a present optional must still decode.
struct SourceItem {
    QString provider;
    QString nickname;
    bool active = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("provider", &SourceItem::provider),
                          Json::field("nickname", &SourceItem::nickname),
                          Json::field("active", &SourceItem::active)};
    }
    SORVANE_JSON_RECORD(SourceItem)
};

// network and the weather, alerts and prayer items are required; moon alone may be left out.
struct Sources {
    SourceNetwork network;
    SourceItem weather;
    SourceItem alerts;
    SourceItem prayer;
    std::optional<SourceItem> moon;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            Json::field("network", &Sources::network), Json::field("weather", &Sources::weather),
            Json::field("alerts", &Sources::alerts), Json::field("prayer", &Sources::prayer),
            Json::field("moon", &Sources::moon)};
    }
    SORVANE_JSON_RECORD(Sources)
};

// Which outside services of a build answered, now or within their refresh
// interval. Bundles that do not say (built before this record existed, or
// served) leave it out, and then every service counts as having answered.
struct SourceAnswers {
    // The weather alerts and earthquake services.
    std::optional<bool> alerts;
    // The place lookup: time zone and reverse geocoding.
    std::optional<bool> geo;

    // An empty object decodes with both absent, which the note above reads as every service having
    // answered; toJson of that writes {}.
    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("alerts", &SourceAnswers::alerts),
                          Json::field("geo", &SourceAnswers::geo)};
    }
    SORVANE_JSON_RECORD(SourceAnswers)
};

// Every field is optional, so {} is a valid theme; moon_size and sun_size must be whole numbers.
struct ThemeConfig {
    std::optional<bool> moonInClock;
    std::optional<bool> sunInClock;
    std::optional<qint64> moonSize;
    std::optional<qint64> sunSize;
    std::optional<QString> sunImageUrl;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("moon_in_clock", &ThemeConfig::moonInClock),
                          Json::field("sun_in_clock", &ThemeConfig::sunInClock),
                          Json::field("moon_size", &ThemeConfig::moonSize),
                          Json::field("sun_size", &ThemeConfig::sunSize),
                          Json::field("sun_image_url", &ThemeConfig::sunImageUrl)};
    }
    SORVANE_JSON_RECORD(ThemeConfig)
};

// Both texts may be absent, and id() then gives an empty string.
struct CustomLink {
    std::optional<QString> title;
    std::optional<QString> url;

    QString id() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("title", &CustomLink::title),
                          Json::field("url", &CustomLink::url)};
    }
    SORVANE_JSON_RECORD(CustomLink)
};

// Carried through with a served bundle; nothing reads it.
struct Monetization {
    std::optional<QString> travelpayoutsMarker;
    std::optional<QString> amazonTag;
    std::optional<QString> flightsUrl;
    std::optional<QString> hotelsUrl;
    std::optional<QString> packagesUrl;
    std::optional<QString> umrahUrl;
    std::optional<bool> enabled;
    // One malformed link fails the whole Monetization record.
    std::optional<QList<CustomLink>> custom;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("travelpayouts_marker", &Monetization::travelpayoutsMarker),
                          Json::field("amazon_tag", &Monetization::amazonTag),
                          Json::field("flights_url", &Monetization::flightsUrl),
                          Json::field("hotels_url", &Monetization::hotelsUrl),
                          Json::field("packages_url", &Monetization::packagesUrl),
                          Json::field("umrah_url", &Monetization::umrahUrl),
                          Json::field("enabled", &Monetization::enabled),
                          Json::field("custom", &Monetization::custom)};
    }
    SORVANE_JSON_RECORD(Monetization)
};

// label is the only required key; place_id, lat and lon may each be absent.
struct AddressSuggestion {
    QString label;
    std::optional<QString> placeId;
    // Decoding takes any JSON number with no coordinate range check. If a non-finite value is
    // stored, toJson returns nothing.
    std::optional<double> lat;
    std::optional<double> lon;

    QString id() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("label", &AddressSuggestion::label),
                          Json::field("place_id", &AddressSuggestion::placeId),
                          Json::field("lat", &AddressSuggestion::lat),
                          Json::field("lon", &AddressSuggestion::lon)};
    }
    SORVANE_JSON_RECORD(AddressSuggestion)
};

// found is required even for a miss. lat, lon and the texts are each optional, and nothing here
// ties them to found.
struct PlaceResult {
    bool found = false;
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<QString> name;
    std::optional<QString> locality;
    std::optional<QString> address;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("found", &PlaceResult::found),
                          Json::field("lat", &PlaceResult::lat),
                          Json::field("lon", &PlaceResult::lon),
                          Json::field("name", &PlaceResult::name),
                          Json::field("locality", &PlaceResult::locality),
                          Json::field("address", &PlaceResult::address)};
    }
    SORVANE_JSON_RECORD(PlaceResult)
};

// found alone is required, so a record with only found decodes.
struct ClockAddressInfo {
    bool found = false;
    std::optional<QString> clockId;
    std::optional<QString> address;
    std::optional<double> lat;
    std::optional<double> lon;
    // A JSON number in hours, possibly fractional such as 5.5; no range is checked here.
    std::optional<double> tzOffsetHours;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> placeId;
    std::optional<QString> updatedAt;
    // The place's time zone name, from clocks that send one.
    std::optional<QString> timeZoneId;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("found", &ClockAddressInfo::found),
                          Json::field("clock_id", &ClockAddressInfo::clockId),
                          Json::field("address", &ClockAddressInfo::address),
                          Json::field("lat", &ClockAddressInfo::lat),
                          Json::field("lon", &ClockAddressInfo::lon),
                          Json::field("tz_offset_hours", &ClockAddressInfo::tzOffsetHours),
                          Json::field("city", &ClockAddressInfo::city),
                          Json::field("country", &ClockAddressInfo::country),
                          Json::field("place_id", &ClockAddressInfo::placeId),
                          Json::field("updated_at", &ClockAddressInfo::updatedAt),
                          Json::field("time_zone_id", &ClockAddressInfo::timeZoneId)};
    }
    // toJson fails only through the double members lat, lon and tz_offset_hours, when one of them
    // is not finite.
    SORVANE_JSON_RECORD(ClockAddressInfo)
};
