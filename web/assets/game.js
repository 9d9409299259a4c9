// The night as the server streams it from /events: every page follows the same events (the
// game being played, its calls and the cards in play) and draws what the caller decided and
// sends in its "state" frame (the places and their winners, the banner, the game's end, the
// night's scores, the places claimable), redrawing once a frame however many arrive.
'use strict';

// The page's words in the game's language, from the server: text('card', {N: 17}).
const TEXTS = JSON.parse(document.body.dataset.texts);
function text(key, values) {
  return TEXTS[key].replace(/\{(\w+)\}/g, (mark, name) => String(values[name]));
}

// The prizes of a game that names none, as the caller plays them.
const DEFAULT_PRIZES = ['first-cinko', 'second-cinko', 'tombala'];

// The game being played, the night's current one.
const game = {
  calls: [],           // the numbers called, in order
  prizes: [],          // the places won, from the state frame: {kind, place, call, cards}
  inPlay: new Set(),   // the cards in play, as printed; a new game starts with them
  lastId: 0,           // the id of the last event applied
  name: null,          // the game's name (ServerOptions::game), from the stream's opening
  number: 1,           // its place in the night, 1 the first
  list: DEFAULT_PRIZES,  // the kinds it plays for, in the order shown; a kind may repeat
};

// The night: whether it has ended (its event, or the state frame).
const night = {over: false};

// What the caller decided the screens draw, from the latest "state" frame's "screen": {game,
// calls, places: [{place, kind, call, winners}], newest, banner: [place, ...], end, scores:
// [{card, wins: [{game, kind}], bogeys}], final, timer}, and where the night has them names
// {card: name} of the cards shown, money, programme and (once over) record (screenJson);
// or null before any; and until when
// (performance.now() milliseconds) its banner stands at the latest.
const screen = {now: null, bannerUntil: 0};

// The caller's timer, from the stream's latest "state" event (which has no id and is no event
// of the game): 'off' (no timer, or the game over), 'running' with the next number due at
// `due` (performance.now() milliseconds), or 'paused'.
const timer = {state: 'off', due: 0};

// In a room by claims, from the same "state" events: the places a claim can win now, as the
// caller works them out ({game, places: [{place, kind, winners}]}), or null before any.
const claimable = {now: null};

// The host's again, from the same "state" events: the last call to be said once more by the
// page's sound (roomSound sets `hear`). `seen` is the "said" of the latest state event, so that
// each again is heard once; one asked more than FRESH_AGAIN seconds before the event came (a
// page opened later) is not heard at all.
const FRESH_AGAIN = 5;
const again = {seen: null, hear: () => {}};

// The whole seconds to the timer's next number, rounded up, never below 0.
function timerSeconds() {
  return Math.max(0, Math.ceil((timer.due - performance.now()) / 1000));
}

// Forgets every event applied, for the page to take the night in again from its first.
function forgetGame() {
  game.calls = [];
  game.prizes = [];
  game.inPlay = new Set();
  game.lastId = 0;
  game.number = 1;
  game.list = DEFAULT_PRIZES;
  night.over = false;
}

// The state frame's screen when it is of the game the page follows, else null (a new game's
// events came before its frame).
function screenNow() {
  const now = screen.now;
  return now !== null && now.game === game.number ? now : null;
}

// Takes in the state frame's `state.screen` and its "bannerFor".
function takeScreen(state) {
  screen.now = state.screen || null;
  screen.bannerUntil = performance.now() + 1000 * (Number(state.bannerFor) || 0);
  const now = screenNow();
  game.prizes = now === null ? [] : now.places.filter((place) => place.winners.length > 0)
      .map(({kind, place, call, winners}) => ({kind, place, call, cards: winners}));
  if (screen.now !== null && screen.now.end === 'night-over') night.over = true;
}

function applyEvent(event) {
  switch (event.type) {
    case 'call':
      game.calls.length = event.call - 1;
      game.calls.push(event.number);
      break;
    case 'undo':
      game.calls.length = Math.min(game.calls.length, event.call - 1);
      break;
    case 'play':
      event.cards.forEach((card) => game.inPlay.add(card));
      break;
    case 'drop':
      event.cards.forEach((card) => game.inPlay.delete(card));
      break;
    case 'game':
      game.calls = [];
      game.prizes = [];
      game.number = event.game;
      game.list = event.prizes.length > 0 ? event.prizes : DEFAULT_PRIZES;
      break;
    case 'night-over':
      night.over = true;
      break;
  }
}

// The places the caller says to tell now, as the banner on the board and the news on the
// phones: [{place, name, cards, call}] in the order they came, `call` the one it fell with
// (before the latest for a claim in the grace after the next call); none once their time is
// up, and none from a frame of a call before the page's latest.
function bannerPlaces() {
  const now = screenNow();
  if (now === null || now.calls !== game.calls.length || performance.now() >= screen.bannerUntil) {
    return [];
  }
  return now.banner.map((place) => {
    const shown = now.places[place - 1];
    return {place, name: prizeName(shown.kind, place, game.list), cards: shown.winners,
      call: shown.call};
  });
}

// The name of the prize at `place` of the game's `list`, from the page texts by its kind's
// id (the id itself where the texts have no name): "Tombala", and "Second Tombala" for the
// second of a kind in the list.
function prizeName(kind, place, list) {
  const known = Object.prototype.hasOwnProperty.call(TEXTS, kind);
  const name = known ? TEXTS[kind] : kind;
  const repeat = list.slice(0, place).filter((listed) => listed === kind).length;
  if (repeat <= 1) return name;
  const inText = known ? TEXTS[kind + '/in-text'] : kind;
  if (repeat === 2) return text('second-prize', {PRIZE: inText});
  if (repeat === 3) return text('third-prize', {PRIZE: inText});
  return text('nth-prize', {PRIZE: name, N: repeat});
}

// "Game 2 · Corners, Tombala"
function gameTitle() {
  const {before, names, after} = gameTitleParts();
  return before + names.join(TITLE_SEPARATOR) + after;
}

// The game's title in parts, for a page that sets each prize's name apart: the words before
// the prizes' names, the names in the order of the game's list, and the words after them.
const TITLE_SEPARATOR = ', ';
function gameTitleParts() {
  const names = game.list.map((kind, index) => prizeName(kind, index + 1, game.list));
  const mark = '\u0000';
  const [before, after = ''] = text('game-title', {G: game.number, PRIZES: mark}).split(mark);
  return {before, names, after};
}

// How the caller says the game stands: 'playing', 'over', 'abandoned' or 'night-over'.
function gameEnd() {
  if (night.over) return 'night-over';
  const now = screenNow();
  return now === null ? 'playing' : now.end;
}

// What the game's end says, or '' while it goes on.
function endTitle() {
  switch (gameEnd()) {
    case 'night-over':
      return text('night-over');
    case 'abandoned':
      return text('abandoned', {G: game.number});
    case 'over':
      return text('game-over', {G: game.number});
  }
  return '';
}

// The game's places in the order of its list: {name, cards} with the cards that won it
// (none while open).
function places() {
  const now = screenNow();
  return game.list.map((kind, index) => ({name: prizeName(kind, index + 1, game.list),
    cards: now !== null && now.places[index] ? now.places[index].winners : []}));
}

// The place of the latest prize to fall, 0 before any.
function newestPlace() {
  const now = screenNow();
  return now === null ? 0 : now.newest;
}

// The night's scores as the caller keeps them: [{card, wins: [{game, kind}], bogeys}] for
// every card that won or made a bogey, ascending by card; and whether the night is over (not
// "so far").
function nightScores() {
  return screen.now === null ? [] : screen.now.scores;
}
function scoresFinal() {
  return night.over || (screen.now !== null && screen.now.final);
}

// A card's line of the night's scores: "First çinko in game 1, Corners in game 3, 1 bogey",
// each prize named by its kind alone (a second Tombala is a Tombala of its game), as the
// terminal's scores name them, so that the names do not change when the next game begins.
function nightText(score) {
  const parts = score.wins.map((win) => text('prize-in-game', {G: win.game,
    PRIZE: prizeName(win.kind, 1, [win.kind])}));
  if (score.bogeys === 1) parts.push(text('one-bogey'));
  if (score.bogeys > 1) parts.push(text('bogeys', {N: score.bogeys}));
  return parts.join(', ');
}

// Follows the game: onEvent(event, id) after each new event, draw() once a frame after any.
// EventSource reconnects by itself and sends the last id it saw, so a page whose server was
// restarted catches up without a reload. An answer other than a stream (503 when the room is
// full) closes it for good, so then a new one starts after a while. A stream whose first
// event is one the page has already passed replays the game from the start: the new source's,
// or the server's answer to an id beyond its game (a page left open on a game whose log had
// the same name). The page then forgets what it had and takes the game in again from the
// first event; until the frame after, onEvent is not told again of the events up to where the
// page had been, so that the board does not speak them twice.
function followGame(draw, onEvent) {
  let drawing = false;
  let followed = null;  // the game this page follows, from the first stream's opening
  let opened = false;   // a stream has opened and its first event is still to come
  let seenBefore = 0;   // while rebuilding: the last id the page had taken in before
  const redraw = () => {
    if (drawing) return;
    drawing = true;
    requestAnimationFrame(() => {
      drawing = false;
      seenBefore = 0;
      draw();
      document.body.dataset.lastId = String(game.lastId);
    });
  };
  const listen = (source) => source.addEventListener('message', (message) => {
    const id = Number(message.lastEventId);
    if (opened) {
      opened = false;
      if (id <= game.lastId) {
        seenBefore = game.lastId;
        forgetGame();
      }
    }
    if (!(id > game.lastId)) return;
    game.lastId = id;
    const event = JSON.parse(message.data);
    applyEvent(event);
    if (onEvent && id > seenBefore) onEvent(event, id);
    redraw();
  });
  const open = () => {
    const source = new EventSource('/events');
    listen(source);
    // A page left open from another game, or one on other cards, starts afresh.
    source.addEventListener('game', (message) => {
      const opening = JSON.parse(message.data);
      if (followed === null) {
        followed = opening.game;
        game.name = opening.game;
      }
      if (opening.set !== document.body.dataset.set || opening.game !== followed) {
        // None of the other game's events is shown on this one's page while it reloads.
        source.close();
        location.reload();
        return;
      }
      opened = true;
    });
    source.addEventListener('state', (message) => {
      const state = JSON.parse(message.data);
      if (state.type !== 'timer') return;
      if (state.again && state.said !== again.seen) {
        again.seen = state.said;
        if (Number(state.ago) <= FRESH_AGAIN) again.hear(state.again);
      }
      timer.state = state.state;
      timer.due = performance.now() + 1000 * (Number(state.in) || 0);
      claimable.now = state.claims || null;
      takeScreen(state);
      redraw();
      // Drawn again once the banner's time is up.
      clearTimeout(screen.bannerTimer);
      screen.bannerTimer = setTimeout(redraw, Math.max(0, screen.bannerUntil - performance.now()) + 20);
    });
    source.addEventListener('open', () => document.body.classList.remove('offline'));
    // Once the night is over the server is gone for good: nothing waits for it.
    source.addEventListener('error', () => {
      if (!night.over) document.body.classList.add('offline');
      if (source.readyState === EventSource.CLOSED) setTimeout(open, 5000);
    });
  };
  open();
}

function listItem(text, className) {
  const item = document.createElement('li');
  item.textContent = text;
  if (className) item.className = className;
  return item;
}

function cardList(cards) {
  return cards.map(cardLabel).join(', ');
}

// Card `card` as printed, with its player's name where the caller's state gives one: "Card 17,
// Ayşe". Always text, set with textContent, never as HTML.
function cardLabel(card) {
  const name = nameOf(card);
  return name === '' ? text('card', {N: card}) : text('card-named', {N: card, NAME: name});
}

// The name of card `card` as printed where the caller's state gives one, else ''.
function nameOf(card) {
  const names = screen.now !== null && screen.now.names ? screen.now.names : {};
  const key = String(card);
  return Object.prototype.hasOwnProperty.call(names, key) ? names[key] : '';
}

// The night's money as the caller's state gives it ({cards, players, paidIn, won, notGiven,
// leftToHost}, every amount written), or null for a night without a price.
function nightMoney() {
  return screen.now !== null && screen.now.money ? screen.now.money : null;
}

// "won ₺5.00, paid in ₺2.50, balance ₺2.50" of a line of the money ({won, paid, balance}).
function moneyText(line) {
  return text('money-line', {WON: line.won, PAID: line.paid, BALANCE: line.balance});
}

// The money line of card `card` among the night's scores, or null.
function cardMoney(card) {
  const money = nightMoney();
  if (money === null) return null;
  return money.cards.find((line) => line.cards.length === 1 && line.cards[0] === card) || null;
}

// A named player's line: "Ayşe (Card 6, Card 8): won ..., paid in ..., balance ...".
function playerMoneyText(player) {
  return text('player-money', {NAME: player.name,
    CARDS: player.cards.map((one) => text('card', {N: one})).join(', '), MONEY: moneyText(player)});
}

// Where the night stands in its programme ("Game 3 of 6"), or '' without one.
function programmeTitle() {
  const now = screenNow();
  if (now === null || !now.programme) return '';
  const games = now.programme.games;
  return game.number > games ? text('game-of-again', {G: game.number}) :
    text('game-of', {G: game.number, N: games});
}

// The next game's prizes with what each gives ("Next game: Corners (₺5.00), Tombala (50%)"),
// or '' without a programme.
function nextGameText() {
  const now = screenNow();
  if (now === null || !now.programme) return '';
  const kinds = now.programme.next.map((prize) => prize.kind);
  return text('next-game', {PRIZES: now.programme.next.map((prize, index) => {
    const name = prizeName(prize.kind, index + 1, kinds);
    return prize.amount === '' ? name : text('prize-amount', {PRIZE: name, AMOUNT: prize.amount});
  }).join(', ')});
}

// The night's record once it is over: [{game, lines}] with a line a place of each game
// ("Tombala: Card 17, Ayşe on call 40 (₺50.00)"); none before.
function nightRecord() {
  const now = screen.now;
  if (now === null || !Array.isArray(now.record)) return [];
  return now.record.map((played) => {
    const kinds = played.places.map((place) => place.kind);
    return {game: played.game, abandoned: played.abandoned, lines: played.places.map((place) => {
      const name = prizeName(place.kind, place.place, kinds);
      const line = place.winners.length === 0 ? text('record-not-given', {PRIZE: name}) :
        text('record-win', {PRIZE: name, CARDS: cardList(place.winners), K: place.call});
      return place.amount === undefined || place.winners.length === 0 ? line :
        text('prize-amount', {PRIZE: line, AMOUNT: place.amount});
    })};
  });
}

// Which of `places` (bannerPlaces) are news since `before` (what the page told last): those
// new, and those with more winners; and what to remember as told.
function newsSince(before, places) {
  const told = new Map(places.map((place) => [place.place, place.cards.join()]));
  return {fresh: places.filter((place) => before.get(place.place) !== place.cards.join()), told};
}

// A list item of two parts, each a span of its class.
function pairItem(first, firstClass, second, secondClass) {
  const item = document.createElement('li');
  const one = document.createElement('span');
  one.className = firstClass;
  one.textContent = first;
  const two = document.createElement('span');
  two.className = secondClass;
  two.textContent = second;
  item.append(one, two);
  return item;
}

// The sound button `button` of a page, and `tap`, the large button shown when the browser
// wants a tap before it plays; gives {event(event, id), to be called with each new event, and
// drawn(), after each draw, which says the game's end as the caller's state tells it}, and
// says the host's again (`again`) the same way.
// Browsers play sound only after a tap, so the button turns it on, and off again; the
// browser keeps the choice across reloads. Each new call and prize is queued and spoken in
// turn, each to its end. followGame tells only of events new to the page, and ids start
// again with a game the page rebuilds itself on. A browser that refuses to play before a
// tap on the reloaded page gets the tap asked for in large type, and the latest waits.
function roomSound(button, tap) {
  const STORE = 'tombala-sound';
  const stored = (() => {
    try {
      return localStorage.getItem(STORE);
    } catch {
      return null;
    }
  })();
  const sound = {on: stored === 'on', queue: [], playing: false, blocked: false, spoken: 0,
    audio: new Audio()};
  function showSound() {
    button.textContent = text(sound.on ? 'sound-is-on' : 'sound-on');
    button.setAttribute('aria-pressed', String(sound.on));
    document.body.dataset.sound = sound.on ? 'on' : 'off';
    tap.hidden = !(sound.on && sound.blocked);
  }
  function playNext() {
    if (!sound.on || sound.blocked || sound.playing || sound.queue.length === 0) return;
    sound.playing = true;
    const source = sound.queue.shift();
    sound.audio.src = source;
    sound.audio.play().catch((error) => {
      sound.playing = false;
      if (error && error.name === 'NotAllowedError') {
        sound.blocked = true;
        sound.queue.unshift(source);
        showSound();
        return;
      }
      playNext();
    });
  }
  sound.audio.addEventListener('ended', () => {
    sound.spoken += 1;
    document.body.dataset.spoken = String(sound.spoken);
    sound.playing = false;
    playNext();
  });
  sound.audio.addEventListener('error', () => {
    sound.playing = false;
    playNext();
  });
  button.addEventListener('click', () => {
    sound.on = !sound.on;
    sound.blocked = false;
    try {
      localStorage.setItem(STORE, sound.on ? 'on' : 'off');
    } catch {
      // A browser that keeps nothing: the choice lasts as long as the page.
    }
    if (!sound.on) {
      sound.queue = [];
      sound.audio.pause();
      sound.playing = false;
    }
    showSound();
    playNext();
  });
  tap.addEventListener('click', () => {
    sound.blocked = false;
    showSound();
    playNext();
  });
  showSound();

  const queue = (source) => {
    if (!sound.on || source === '') return;
    // While a tap is awaited only the latest is kept, not a backlog of the calls missed.
    if (sound.blocked) sound.queue = [];
    sound.queue.push(source);
    playNext();
  };
  again.hear = (number) => queue('/say/' + number + '.wav');
  // The game's end once, when the caller's state says it came after a call or prize the page
  // heard; not for a game already over when the page opened.
  let heard = false;  // a call or prize was heard since the state before
  let over = null;    // whether the game was over in the state before, null before any
  return {
    event: (event, id) => {
      queue(event.type === 'call' ? '/say/' + event.number + '.wav' :
        event.type === 'prize' ? '/say/prize/' + id + '.wav' : '');
      if (event.type === 'call' || event.type === 'prize') heard = true;
      if (event.type === 'game') over = null;
    },
    drawn: () => {
      const shown = screenNow();
      if (shown === null || shown.calls !== game.calls.length) return;
      const now = gameEnd() === 'over';
      if (now && over === false && heard) queue('/say/game-over.wav');
      over = now;
      heard = false;
    },
  };
}

// The page's polite status region `region` (in the page from its start, so that a screen
// reader follows it), told what a draw brought: after(also) announces the latest call if it
// is new since the last draw, then `also` (the prizes it gave, as the page words them), then
// the game's end or the night's as it comes, and gives whether there was a new call;
// say(parts) announces `parts` (a claim's answer). Each part is a sentence of its own. What
// comes within a moment is told as one announcement, which replaces the one before: a call
// and the prizes that follow it in the stream are heard together, and a catch-up is no flood.
const SETTLE = 150;
function gameAnnouncer(region) {
  let calls = 0;
  let number = 0;
  let end = '';
  let call = '';
  let rest = [];
  let timer = 0;
  const flush = () => {
    const parts = [call, ...rest].filter((part) => part !== '');
    call = '';
    rest = [];
    if (parts.length === 0) return;
    region.replaceChildren(...parts.map((part) => {
      const sentence = document.createElement('p');
      sentence.textContent = part;
      return sentence;
    }));
  };
  const soon = () => {
    clearTimeout(timer);
    timer = setTimeout(flush, SETTLE);
  };
  const say = (parts) => {
    rest.push(...parts);
    soon();
  };
  const after = (also) => {
    if (game.number !== number) {
      number = game.number;
      calls = 0;
    }
    const count = game.calls.length;
    const called = count > calls;
    calls = count;
    // Of several calls in a moment, only the latest.
    if (called) call = text('call-news', {N: game.calls[count - 1]});
    const parts = [...also];
    const now = endTitle();
    if (now !== end && now !== '') parts.push(now);
    end = now;
    if (called || parts.length > 0) say(parts);
    return called;
  };
  return {after, say};
}
