// The rate-the-game dialog. Level starts ask it whether it is due (ShowAuto): the first asks
// start a wait of minutesBeforeAutoShow, the first level start after it shows the dialog with
// the game frozen and starts a longer wait (3, 6, 9 … minutes with the defaults). OK sends the
// player to the store's page; one who stays away longer than ten seconds counts as having rated,
// and the dialog never comes back. The timer lives only while the game runs.
//
// The application's pause and resume reach the dialog through DialogHost, since the dialog's own
// object is switched off while it is hidden (which it is by the time the player is in the store).
#pragma once

#include "core/Menu.h"
#include "core/MenuSeams.h"
#include "platform/os/DateTime.h"

namespace hs {

class RateMenu final : public Menu, public AutoRateDialog {
 public:
  static void Reflect(TypeBuilder<RateMenu>& t);

  /// Seconds away in the store after which the player counts as having rated.
  static constexpr double kRatedAfterSeconds = 10.0;

  /// The base interval when scene data gives none that makes sense.
  static constexpr double kDefaultMinutes = 3.0;

  /// Base interval of the automatic dialog, minutes (scene data; positive).
  double minutesBeforeAutoShow = kDefaultMinutes;
  /// The moment from which the dialog is due.
  DateTime startTime;
  /// The timer was started in this run.
  bool timerWorks = false;
  /// Multiplier of the next interval; grows by one at each reset.
  int countOfShows = 1;
  /// The player pressed OK and was sent to the store.
  bool goToRateIt = false;

  /// Shows the dialog at once (the game keeps running).
  void Show() override;
  /// Shows the dialog, frozen, when it is due and the game was not rated.
  void ShowAuto() override;
  /// The next wait: minutesBeforeAutoShow × countOfShows from now; countOfShows + 1.
  void ResetTimer();
  /// Due: freeze, show, next wait. Not yet: the timer keeps running.
  void CheckTimer();
  /// Button: the store's rating page, then as BT_Close, then goToRateIt.
  void BT_OK();
  /// Button (and Esc): click; the closing animation; the game's time runs again.
  void BT_Close();
  /// End of the closing animation.
  void a_Hide();
  /// The application went to the background (true) or came back (false).
  void ApplicationPaused(bool paused);

  void OnDisable() override;
  /// True while the dialog holds game time frozen.
  bool holdsFreeze() const { return frozen_; }

 private:
  /// The dialog's one hold on game time.
  void SetFrozen(bool frozen);
  bool frozen_ = false;
  /// The closing animation runs; the buttons do nothing more.
  bool closing_ = false;
};

}  // namespace hs
