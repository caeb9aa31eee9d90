#pragma once
// The type signature an operation is registered and called with, in the host's own notation:
// "(ILjava/lang/String;)V" takes an int and a text and returns nothing.
#include <optional>
#include <string>
#include <vector>

enum class HostType { Void, Bool, Int, Long, String };

class HostSignature {
public:
    // Nothing for a signature outside the types the game uses (Z, I, J, Ljava/lang/String;, V).
    static std::optional<HostSignature> parse(const std::string& text);

    const std::vector<HostType>& params() const { return m_params; }
    HostType result() const { return m_result; }

private:
    std::vector<HostType> m_params;
    HostType m_result = HostType::Void;
};
