#pragma once
// The maker's website. The host is the program's one place for it.

namespace kv528 {

inline constexpr char kWebsiteAddress[] = "http://kv528.example";
inline constexpr char kHelpAddress[] = "http://kv528.example/showInfoDetail.aspx?id=5331";

}  // namespace kv528
