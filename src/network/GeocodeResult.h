#pragma once

#include "model/Json.h"

// A coordinate found for a typed address. Its JSON keys are the field names.
struct GeocodeResult {
    bool found = false;
    std::optional<double> lat;
    std::optional<double> lon;
    // The label of the place found.
    std::optional<QString> name;
    // The country code as the lookup service gives it.
    std::optional<QString> country;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            Json::field("found", &GeocodeResult::found), Json::field("lat", &GeocodeResult::lat),
            Json::field("lon", &GeocodeResult::lon), Json::field("name", &GeocodeResult::name),
            Json::field("country", &GeocodeResult::country)};
    }
    SORVANE_JSON_RECORD(GeocodeResult)
};
