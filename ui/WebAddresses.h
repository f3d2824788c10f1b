#pragma once
// The maker's website: the panel's banner and help icon open these.

namespace kv528 {

inline constexpr char kWebsiteAddress[] = "http://kv528.example";
inline constexpr char kHelpAddress[] = "http://kv528.example/showInfoDetail.aspx?id=5331";

}  // namespace kv528
