#include "services/AwardGUI.h"

#include "audio/SoundManager.h"
#include "localisation/LocalisationManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hs {

namespace {
constexpr double kQueueCheckSeconds = 1.0;
constexpr const char* kStateParameter = "state";
}  // namespace

Ref<AwardGUI> AwardGUI::instance;

std::string AwardFont() { return LocalisationManager::LabelFont(); }

void AwardGUI::Reflect(TypeBuilder<AwardGUI>& t) {
  t.Field("award", &AwardGUI::award);
  t.Field("icon", &AwardGUI::icon);
  t.Field("awardName", &AwardGUI::awardName);
  t.Field("awardDescription", &AwardGUI::awardDescription);
  t.Method("Hide", &AwardGUI::Hide);
}

void AwardGUI::Awake() {
  instance = this;
  animator = go().GetComponent<Animator>();
}

void AwardGUI::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

bool AwardGUI::Showing() const {
  const Animator* a = animator.get();
  return a && a->GetInteger(kStateParameter) == 1;
}

void AwardGUI::ShowAward(const std::string& name, const std::string& description, const std::string& picture) {
  Prefs::SetInt("newItem", 1);
  StartCoroutine(ShowWhenFree(name, description, picture));
}

Routine AwardGUI::ShowWhenFree(std::string name, std::string description, std::string picture) {
  for (;;) {
    // The font follows the language at the moment the panel appears.
    const std::string font = AwardFont();
    if (Text* t = awardName.get()) t->SetFont(font);
    if (Text* t = awardDescription.get()) t->SetFont(font);
    // The panel also counts as taken while it fades out: a new award set on it then would keep
    // the panel in its shown state without starting it again, and it would never close.
    const GameObject* panel = award.get();
    if (!Showing() && !(panel && panel->activeSelf())) break;
    // Real time: awards opened while the game is frozen still come one after another.
    co_await WaitForSecondsRealtime(kQueueCheckSeconds);
  }
  if (SoundManager* sound = SoundManager::instance.get())
    sound->PlayFX("ui_award", SoundFXChannel::First, false, "sound", Vec2{0.0f, 0.0f}, 1.0f);
  if (Image* i = icon.get()) i->SetSprite(picture);
  if (Text* t = awardName.get()) t->SetText(name);
  if (Text* t = awardDescription.get()) t->SetText(description);
  if (GameObject* panel = award.get()) panel->SetActive(true);
  if (Animator* a = animator.get()) a->SetInteger(kStateParameter, 1);
  EventLog::Emit("award_popup", {{"title", name}, {"text", description}});
}

void AwardGUI::Hide() {
  if (Animator* a = animator.get()) {
    a->SetInteger(kStateParameter, 0);
  } else if (GameObject* panel = award.get()) {
    panel->SetActive(false);
  }
}

}  // namespace hs
