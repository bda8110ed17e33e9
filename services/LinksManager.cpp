/*
 * Turns stored addresses and store ids into links and hands them to Application::OpenURL. Awake
 * completes the fields from the settings, and after that the operations read them through the
 * serving manager, which is `instance` or, when there is none, the object that was called. Store
 * links are put together on demand from an address and an encoded id. A button wired to a
 * duplicate manager therefore opens the first manager's pages but invokes its own event list.
 */
#include "services/LinksManager.h"

#include "platform/engine/Settings.h"
#include "platform/os/Application.h"

namespace hs {

Ref<LinksManager> LinksManager::instance;

void LinksManager::Reflect(TypeBuilder<LinksManager>& t) {
  t.Field("idGame_iOS", &LinksManager::idGame_iOS);
  t.Field("idGame_android", &LinksManager::idGame_android);
  t.Field("idGame_amazon", &LinksManager::idGame_amazon);
  t.Field("moreGames", &LinksManager::moreGames);
  t.Field("onFacebookEvent", &LinksManager::onFacebookEvent);
  t.Field("onTwitterEvent", &LinksManager::onTwitterEvent);
  t.Field("onMoreGamesEvent", &LinksManager::onMoreGamesEvent);
  t.Field("urlFacebook", &LinksManager::urlFacebook);
  t.Field("urlTwitter", &LinksManager::urlTwitter);
  t.Field("android_urlMoreGames", &LinksManager::android_urlMoreGames);
  t.Field("iOS_urlMoreGames", &LinksManager::iOS_urlMoreGames);
  t.Field("urlSite", &LinksManager::urlSite);
  t.Field("urlPrivacy", &LinksManager::urlPrivacy);
  t.Method("Facebook", &LinksManager::Facebook);
  t.Method("Twitter", &LinksManager::Twitter);
  t.Method("MoreGames", &LinksManager::MoreGames);
  t.Method("Site", &LinksManager::Site);
  t.Method("RateIt", &LinksManager::RateIt);
  t.Method("TermsConditions", &LinksManager::TermsConditions);
  t.Method("PrivacyPolicy", &LinksManager::PrivacyPolicy);
  t.Method("Link_iOS", &LinksManager::Link_iOS);
  t.Method("Link_Android", &LinksManager::Link_Android);
  t.Method("OpenLink", &LinksManager::OpenLink);
}

namespace {
// A value given by the scene wins, because an empty field alone is looked up. The key "urlSite",
// for example, is read from "links/urlSite".
void FromSetting(std::string& field, const char* key) {
  if (field.empty()) field = Settings::GetString(std::string("links/") + key);
}
}  // namespace

void LinksManager::Awake() {
  FromSetting(idGame_iOS, "idGame_iOS");
  FromSetting(idGame_android, "idGame_android");
  FromSetting(idGame_amazon, "idGame_amazon");
  FromSetting(urlFacebook, "urlFacebook");
  FromSetting(urlTwitter, "urlTwitter");
  FromSetting(android_urlMoreGames, "android_urlMoreGames");
  FromSetting(iOS_urlMoreGames, "iOS_urlMoreGames");
  FromSetting(urlSite, "urlSite");
  FromSetting(urlPrivacy, "urlPrivacy");
  FromSetting(urlTerms_, "urlTerms");
  FromSetting(rateItPrefix_, "rateItPrefix");
  FromSetting(appStoreAddress_, "appStoreAddress");
  FromSetting(androidStoreAddress_, "androidStoreAddress");
  // The first manager keeps the role, so `instance` is set by the time the next line uses it. A
  // later manager with a `moreGames` text changes the first one's urlSite, not its own. This comes
  // after the settings are read, so it also replaces an address that came from them.
  if (!instance) instance = this;
  if (!moreGames.empty()) instance->urlSite = moreGames;
}

void LinksManager::OnDestroy() {
  // A duplicate going away leaves the registration alone. Once the first manager is gone, the
  // remaining ones serve themselves through Serving until another Awake sets `instance`.
  if (instance.get() == this) instance.Reset();
}

LinksManager* LinksManager::Serving(LinksManager* self) { return instance ? instance.get() : self; }

std::string LinksManager::EncodeId(const std::string& id) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 positive, so both table indexes stay within 0 to 15.
  // The high half gives the first digit: "&" is 0x26, so "a&b" becomes "a%26b". "%" is encoded
  // too, so an id that is already encoded would be encoded twice.
  for (unsigned char c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string LinksManager::RateItLink() const {
  const LinksManager* m = instance ? instance.get() : this;
  return m->rateItPrefix_ + EncodeId(m->idGame_android);
}

std::string LinksManager::IosStoreLink() const {
  const LinksManager* m = instance ? instance.get() : this;
  // The path begins with its own slash, so the stored address should end without one. An id of
  // "123" gives the address followed by "/app/id123".
  return m->appStoreAddress_ + "/app/id" + EncodeId(m->idGame_iOS);
}

std::string LinksManager::AndroidStoreLink() const {
  const LinksManager* m = instance ? instance.get() : this;
  return m->androidStoreAddress_ + "/store/apps/details?id=" + EncodeId(m->idGame_android);
}

// Each operation reads the serving manager's fields and performs its own list; whether the
// browser opened is never checked.
void LinksManager::Facebook() {
  Application::OpenURL(Serving(this)->urlFacebook);
  onFacebookEvent.Invoke();
}

void LinksManager::Twitter() {
  Application::OpenURL(Serving(this)->urlTwitter);
  onTwitterEvent.Invoke();
}

void LinksManager::MoreGames() {
  Application::OpenURL(Serving(this)->android_urlMoreGames);
  onMoreGamesEvent.Invoke();
}

void LinksManager::Site() { Application::OpenURL(Serving(this)->urlSite); }

void LinksManager::RateIt() { Application::OpenURL(RateItLink()); }

void LinksManager::TermsConditions() { Application::OpenURL(Serving(this)->urlTerms_); }

void LinksManager::PrivacyPolicy() { Application::OpenURL(Serving(this)->urlPrivacy); }

void LinksManager::Link_iOS() { Application::OpenURL(IosStoreLink()); }

void LinksManager::Link_Android() { Application::OpenURL(AndroidStoreLink()); }

// The address comes from the caller and no field is read, so no serving manager is needed.
void LinksManager::OpenLink(const std::string& str) { Application::OpenURL(str); }

}  // namespace hs
