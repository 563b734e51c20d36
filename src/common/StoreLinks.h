#pragma once

// The two app-store pages the panels open. Release builds set them with
// -DCC_DEVELOPER_PAGE_URL="..." and -DCC_SEQUEL_PAGE_URL="..."; these are the stand-ins.
#ifndef CC_DEVELOPER_PAGE_URL
#define CC_DEVELOPER_PAGE_URL "https://example.com/cone-courier/more-games"
#endif
#ifndef CC_SEQUEL_PAGE_URL
#define CC_SEQUEL_PAGE_URL "https://example.com/cone-courier/sequel"
#endif

namespace StoreLinks {
inline constexpr const char* DeveloperPage = CC_DEVELOPER_PAGE_URL;
inline constexpr const char* SequelPage = CC_SEQUEL_PAGE_URL;
} // namespace StoreLinks
