// The night as the server streams it from /events: every page keeps the same state from the
// same events (the game being played, the prizes of the games before it), works out from it
// whether the game is over and the night's scores, and redraws once a frame however many
// events arrive.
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
  prizes: [],          // {game, kind, place, call, cards, id, atCall}, in the order they fell,
                       // one a place; id is that of its latest event, atCall the calls made
                       // when it came
  inPlay: new Set(),   // the cards in play, as printed; a new game starts with them
  lastId: 0,           // the id of the last event applied
  name: null,          // the game's name (ServerOptions::game), from the stream's opening
  number: 1,           // its place in the night, 1 the first
  list: DEFAULT_PRIZES,  // the kinds it plays for, in the order shown; a kind may repeat
  abandoned: false,
};

// The night: the prizes of the games before this one, and whether it has ended.
const night = {earlier: [], over: false};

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
  game.abandoned = false;
  night.earlier = [];
  night.over = false;
}

// The first place of the game's list for `kind` that no prize has taken yet, or 0: where a
// prize event that gives no place falls.
function openPlace(kind) {
  const index = game.list.findIndex((listed, at) =>
    listed === kind && !game.prizes.some((prize) => prize.place === at + 1));
  return index + 1;
}

function applyEvent(event, id) {
  switch (event.type) {
    case 'call':
      game.calls.length = event.call - 1;
      game.calls.push(event.number);
      break;
    case 'undo':
      game.calls.length = Math.min(game.calls.length, event.call - 1);
      game.prizes = game.prizes.filter((prize) => prize.call < event.call);
      break;
    case 'prize': {
      // A place already won gets this event when a card joins it on the same call: the
      // event names every winner so far, and takes the id, so that the news tells of it.
      const place = event.place || openPlace(event.kind);
      const won = game.prizes.find((prize) => prize.place === place);
      if (won) {
        won.cards = event.cards;
        won.id = id;
        won.atCall = game.calls.length;
      } else {
        game.prizes.push({game: game.number, kind: event.kind, place, call: event.call,
          cards: event.cards, id, atCall: game.calls.length});
      }
      break;
    }
    case 'play':
      event.cards.forEach((card) => game.inPlay.add(card));
      break;
    case 'drop':
      event.cards.forEach((card) => game.inPlay.delete(card));
      break;
    case 'game':
      night.earlier.push(...game.prizes);
      game.calls = [];
      game.prizes = [];
      game.number = event.game;
      game.list = event.prizes.length > 0 ? event.prizes : DEFAULT_PRIZES;
      game.abandoned = false;
      break;
    case 'abandoned':
      game.abandoned = true;
      break;
    case 'night-over':
      night.over = true;
      break;
  }
}

// Whether a prize is news to tell as it falls: its latest event came after the latest call
// (one claimed in the grace after the next call counts for the call before), and not with a
// call since passed, which a page opening later shows in its list alone.
function isNews(prize) {
  return prize.atCall === game.calls.length;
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

// Whether the game is over: every place of its list won, or all 90 numbers called.
function gameOver() {
  return game.calls.length >= 90 ||
      game.list.every((kind, index) => game.prizes.some((prize) => prize.place === index + 1));
}

// What the game's end says, or '' while it goes on.
function endTitle() {
  if (night.over) return text('night-over');
  if (game.abandoned) return text('abandoned', {G: game.number});
  return gameOver() ? text('game-over', {G: game.number}) : '';
}

// The game's places in the order of its list: {name, cards} with the cards that won it
// (none while open).
function places() {
  return game.list.map((kind, index) => {
    const prize = game.prizes.find((won) => won.place === index + 1);
    return {name: prizeName(kind, index + 1, game.list), cards: prize ? prize.cards : []};
  });
}

// The night's scores: [card, [prize, ...]] for every card that won something in any game of
// the night, ascending by card; each prize {game, kind, place, ...} in the order it fell.
function nightScores() {
  const scores = new Map();
  for (const prize of [...night.earlier, ...game.prizes]) {
    for (const card of prize.cards) {
      if (!scores.has(card)) scores.set(card, []);
      scores.get(card).push(prize);
    }
  }
  return [...scores.entries()].sort((a, b) => a[0] - b[0]);
}

// A card's prizes over the night: "First çinko in game 1, Corners in game 3", each named by
// its kind alone (a second Tombala is a Tombala of its game), as the terminal's scores name
// them, so that the names do not change when the next game begins.
function nightText(prizes) {
  return prizes.map((prize) => text('prize-in-game', {G: prize.game,
    PRIZE: prizeName(prize.kind, 1, [prize.kind])})).join(', ');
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
    applyEvent(event, id);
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
      const claims = state.claims || null;
      if (JSON.stringify(claims) !== JSON.stringify(claimable.now)) {
        claimable.now = claims;
        redraw();
      }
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
  return cards.map((card) => text('card', {N: card})).join(', ');
}

// Shows `element` for several seconds, long enough to be read across a room, then hides it;
// a later call starts the time again.
const SHOWN_FOR = 6000;
function showForAWhile(element) {
  element.hidden = false;
  clearTimeout(element.hideTimer);
  element.hideTimer = setTimeout(() => hideNow(element), SHOWN_FOR);
}

// Hides `element`, shown by showForAWhile, at once, and empties it.
function hideNow(element) {
  clearTimeout(element.hideTimer);
  element.hidden = true;
  element.replaceChildren();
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
// wants a tap before it plays; gives speak(event, id), to be called with each new event, and
// says the host's again (`again`) and the game's end the same way.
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
  let over = false;  // whether the game was over after the event before
  return (event, id) => {
    queue(event.type === 'call' ? '/say/' + event.number + '.wav' :
      event.type === 'prize' ? '/say/prize/' + id + '.wav' : '');
    // The game's end once, after the call or prize that ended it.
    if (gameOver() && !over && (event.type === 'call' || event.type === 'prize')) {
      queue('/say/game-over.wav');
    }
    over = gameOver();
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
