/*
 * Parses JSON through nlohmann's event interface and reads members out of the parsed objects. A
 * depth-counting layer sits between the parser and whatever consumes the events: a tree builder
 * for parseJson, an empty consumer for isJsonDocument, so both apply one limit. The member readers
 * report a wrong shape as a ParseError; the pointers and references they return lead into the
 * object passed in, which must outlive them.
 */
#include "core/base/json_kit.h"

namespace pelvora {

namespace {

// Fails the parse when arrays and objects nest deeper than kMaxJsonDepth.
template <typename Base> class DepthLimit : public Base {
public:
    using Base::Base;
    // sax_parse is a template and calls these directly, so they hide Base's methods without being
    // virtual. The level is counted before Base sees the event, so a container that is too deep
    // does not reach the tree.
    bool start_object(std::size_t len) { return enter() && Base::start_object(len); }
    bool start_array(std::size_t len) { return enter() && Base::start_array(len); }
    bool end_object() {
        // Gives the level back, so nesting is counted and not the number of containers: [[],[]]
        // reaches 2.
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }

private:
    bool enter() {
        // The outermost container is level 1, so 256 nested arrays pass and the 257th throws.
        if (++depth_ > kMaxJsonDepth)
            throw ParseError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    }
    int depth_ = 0;
};

// Builds nothing: the events of a well-formed document only.
class NoDocument {
public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Returning false makes sax_parse itself return false, where the tree builder throws.
    template <typename Exception> bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }
};

} // namespace

Json parseJson(const QByteArray& bytes) {
    Json result;
    // The second argument lets the builder throw on a syntax error, which is rewrapped below. The
    // depth limit's ParseError is not an nlohmann exception and passes through as it is.
    DepthLimit<nlohmann::detail::json_sax_dom_parser<Json>> sax(result, true);
    try {
        Json::sax_parse(bytes.begin(), bytes.end(), &sax);
    } catch (const nlohmann::json::exception& e) {
        throw ParseError(std::string("malformed JSON: ") + e.what());
    }
    return result;
}

bool isJsonDocument(const QByteArray& bytes) {
    DepthLimit<NoDocument> sax;
    try {
        return Json::sax_parse(bytes.begin(), bytes.end(), &sax);
    } catch (const ParseError&) {
        return false;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

QByteArray toJsonBytes(const Json& value) {
    // An indent of -1 keeps the text on one line. The strict handler throws on invalid UTF-8
    // instead of replacing it.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const Json* optionalValue(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(std::string_view(key));
    // Missing and null are one case here, and requiredValue relies on that to refuse both.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& requiredValue(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value)
        throw ParseError(std::string("missing key '") + key + "'");
    return *value;
}

const Json& requiredObject(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(std::string_view(key));
    // A missing key, a null and a value of another type share this one message.
    if (it == object.end() || !it->is_object())
        throw ParseError(std::string("'") + key + "' is not an object");
    return *it;
}

const Json& requiredArray(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(std::string_view(key));
    // An empty array passes; callers that need elements must check for them.
    if (it == object.end() || !it->is_array())
        throw ParseError(std::string("'") + key + "' is not an array");
    return *it;
}

} // namespace pelvora
