/*
 * Turns a parameter into the form each analytics back end takes, sending only the value field that
 * ParamType selects.
 */
#include "common/AnalyticsParameter.h"

namespace vr {

cloud::AnalyticsEventParameter AnalyticsParameter::ToFirebaseParameter() const {
    switch (ParamType) {
        case ParameterType::ParameterTypeDouble:
            return {ParameterName, DoubleValue};
        case ParameterType::ParameterTypeLong:
            return {ParameterName, LongValue};
        default:
            return {ParameterName, StringValue};
    }
}

// Must choose fields as ToFirebaseParameter does, or the two back ends would receive different
// values for one parameter.
std::pair<std::string, engine::AnalyticsValue> AnalyticsParameter::ToCueAnalyticsParameters() const {
    switch (ParamType) {
        case ParameterType::ParameterTypeDouble:
            return {ParameterName, DoubleValue};
        case ParameterType::ParameterTypeLong:
            return {ParameterName, LongValue};
        default:
            return {ParameterName, StringValue};
    }
}

}  // namespace vr
