// The one place that opens outside pages: the maker's social pages, web site, terms and privacy
// pages, the maker's games in the store and the game's own store page. Every link goes through
// the OS layer's opener (http, https and mailto only). Addresses and store ids come from
// data/settings/links.json unless the scene gives them; ids are checked, or percent-encoded,
// before they become part of a link. The first manager created serves every call.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

class LinksManager final : public Component {
 public:
  static void Reflect(TypeBuilder<LinksManager>& t);

  std::string idGame_iOS;
  std::string idGame_android;
  std::string idGame_amazon;
  /// When not empty, replaces the instance's urlSite at creation.
  std::string moreGames;
  ActionList onFacebookEvent;
  ActionList onTwitterEvent;
  ActionList onMoreGamesEvent;
  std::string urlFacebook;
  std::string urlTwitter;
  std::string android_urlMoreGames;
  std::string iOS_urlMoreGames;
  std::string urlSite;
  std::string urlPrivacy;
  /// The first manager created.
  static Ref<LinksManager> instance;

  /// Fills empty fields from the settings, becomes the instance if there is none, applies moreGames.
  void Awake() override;
  void OnDestroy() override;

  void Facebook();
  void Twitter();
  void MoreGames();
  void Site();
  void RateIt();
  void TermsConditions();
  void PrivacyPolicy();
  void Link_iOS();
  void Link_Android();
  void OpenLink(const std::string& str);

  /// The links the operations open (what RateIt, Link_iOS and Link_Android build).
  std::string RateItLink() const;
  std::string IosStoreLink() const;
  std::string AndroidStoreLink() const;

  /// An id as it may appear in a link: letters, digits, "." and "_" as they are, every other
  /// byte percent-encoded (so "&", spaces or a scheme cannot change what the link does).
  static std::string EncodeId(const std::string& id);

 private:
  static LinksManager* Serving(LinksManager* self);
  std::string urlTerms_;
  std::string rateItPrefix_;
  std::string appStoreAddress_;
  std::string androidStoreAddress_;
};

}  // namespace hs
