// A player's card: its called numbers marked (or, where the player marks, the numbers tapped),
// what each row still needs, whether it is in play, the latest number, the prizes it has won in
// the game and over the night; each prize of the room told for a while as it falls (this
// card's own unmistakably), and the game's end with its winners. In a room that takes claims,
// the card's numbers come from /card/N/data for its key (from the link's #key=, kept on the
// phone, or asked for), and a button for each prize the caller says can be claimed now sends
// the claim. Each call, prize,
// claim's answer and game's end is announced in the page's status region, and with the tones
// on, a call, a tap, a claim that holds and one refused each sound a tone of their own.
'use strict';

// The tones of the card page and their button `button`: play(name) sounds the tone of `name`
// (call, mark, holds, refused) while they are on, short notes of an oscillator, each with a
// shape of its own: one high note for a call, a click for a tap, three rising notes for a
// claim that holds, two falling low ones for one refused. Off until the button turns them
// on; the browser keeps the choice across reloads, as the sound's. A browser that starts its
// audio only after a tap on the page gets it started on the player's next tap or key.
function roomTones(button) {
  const STORE = 'tombala-tones';
  const TONES = {
    call: {wave: 'sine', notes: [880], length: 0.12},
    mark: {wave: 'triangle', notes: [1320], length: 0.04},
    holds: {wave: 'sine', notes: [523, 659, 784], length: 0.1},
    refused: {wave: 'triangle', notes: [330, 220], length: 0.16},
  };
  let on = false;
  try {
    on = localStorage.getItem(STORE) === 'on';
  } catch {
    on = false;
  }
  let context = null;
  function audio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    if (context === null) context = new Context();
    if (context.state === 'suspended') context.resume().catch(() => {});
    return context;
  }
  function show() {
    button.textContent = text(on ? 'tones-are-on' : 'tones-on');
    button.setAttribute('aria-pressed', String(on));
    document.body.dataset.tones = on ? 'on' : 'off';
  }
  function play(name) {
    if (!on) return;
    const tone = TONES[name];
    const output = audio();
    // What was played last, for whoever checks the page.
    document.body.dataset.tone = name + ':' + tone.wave + ':' + tone.notes.join(',');
    if (output === null) return;
    let at = output.currentTime + 0.01;
    for (const frequency of tone.notes) {
      const note = output.createOscillator();
      const gain = output.createGain();
      note.type = tone.wave;
      note.frequency.value = frequency;
      gain.gain.setValueAtTime(0.0001, at);
      gain.gain.exponentialRampToValueAtTime(0.3, at + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.0001, at + tone.length);
      note.connect(gain).connect(output.destination);
      note.start(at);
      note.stop(at + tone.length + 0.02);
      at += tone.length + 0.03;
    }
  }
  const start = () => {
    if (on) audio();
  };
  button.addEventListener('click', () => {
    on = !on;
    start();
    try {
      localStorage.setItem(STORE, on ? 'on' : 'off');
    } catch {
      // A browser that keeps nothing: the choice lasts as long as the page.
    }
    show();
  });
  document.addEventListener('pointerdown', start);
  document.addEventListener('keydown', start);
  show();
  // Made now, so that the first call does not wait for the audio to be set up.
  start();
  return {play};
}

(() => {
  const card = Number(document.body.dataset.card);
  const set = document.body.dataset.set;
  const claims = document.body.dataset.claims === 'on';
  const selfMarking = document.body.dataset.marking === 'taps';
  const table = document.getElementById('card');
  const state = document.getElementById('state');
  const needs = document.getElementById('needs');
  const latest = document.getElementById('latest');
  const count = document.getElementById('count');
  const won = document.getElementById('won');
  const title = document.getElementById('title');
  const news = document.getElementById('news');
  const over = document.getElementById('over');
  const overTitle = document.getElementById('over-title');
  const winners = document.getElementById('winners');
  const yourNight = document.getElementById('night');
  const cardTitle = document.getElementById('card-title');
  const yourMoney = document.getElementById('money');
  const shareBox = document.getElementById('share-box');
  const shareButton = document.getElementById('share');
  const shareLabel = document.getElementById('share-label');
  const shareText = document.getElementById('share-text');
  const keyForm = document.getElementById('key-form');
  const keyInput = document.getElementById('key');
  const keyRefused = document.getElementById('key-refused');
  const refusedText = keyRefused.textContent;
  const claimButtons = document.getElementById('claims');
  const claimAnswer = document.getElementById('claim-answer');
  const speak = roomSound(document.getElementById('sound'), document.getElementById('tap'));
  const announcer = gameAnnouncer(document.getElementById('said'));
  const tones = roomTones(document.getElementById('tones'));

  // The cells of each row that hold a number; none until a room with claims has sent them.
  let rows = claims ? [] : cellsOf();
  // Where the player marks, each number is a button of its cell, reached with Tab and
  // pressed with Enter or Space as with a tap.
  function cellsOf() {
    const found = [...table.querySelectorAll('tr')].map((row) => [...row.querySelectorAll('td[data-n]')]);
    if (selfMarking) {
      for (const cell of found.flat()) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'mark';
        button.textContent = cell.dataset.n;
        button.setAttribute('aria-pressed', 'false');
        cell.replaceChildren(button);
      }
    }
    return found;
  }

  // What the phone keeps: the card's key, and the numbers tapped in this game.
  function kept(name) {
    try {
      return localStorage.getItem(name);
    } catch {
      return null;
    }
  }
  function keep(name, value) {
    try {
      if (value === null) {
        localStorage.removeItem(name);
      } else {
        localStorage.setItem(name, value);
      }
    } catch {
      // A browser that keeps nothing: the page asks again after a reload.
    }
  }

  // The numbers the player tapped, for this game only: kept under the card with the game
  // they belong to (its name and its number in the night), and forgotten in the next.
  const MARKS = 'tombala-marks:' + set + ':' + card;
  let marks = {game: null, numbers: new Set()};
  function gameId() {
    return game.name + '#' + game.number;
  }
  function marked() {
    // Until the stream has named the game, nothing is read nor forgotten.
    if (game.name === null) return new Set();
    if (marks.game !== gameId()) {
      let stored = null;
      try {
        stored = JSON.parse(kept(MARKS));
      } catch {
        stored = null;
      }
      const same = stored && stored.game === gameId() && Array.isArray(stored.numbers);
      marks = {game: gameId(), numbers: new Set(same ? stored.numbers : [])};
      if (!same) keep(MARKS, null);
    }
    return marks.numbers;
  }
  if (selfMarking) {
    table.addEventListener('click', (click) => {
      const cell = click.target.closest('td[data-n]');
      if (!cell || game.name === null) return;
      const numbers = marked();
      const number = Number(cell.dataset.n);
      if (numbers.has(number)) {
        numbers.delete(number);
      } else {
        numbers.add(number);
      }
      keep(MARKS, JSON.stringify({game: marks.game, numbers: [...numbers]}));
      tones.play('mark');
      draw();
    });
  }

  function draw() {
    const told = tellFallen();
    const calls = game.calls;
    const last = calls.length > 0 ? calls[calls.length - 1] : 0;
    const taken = selfMarking ? marked() : new Set(calls);
    const lines = rows.map((cells, index) => {
      let missing = 0;
      for (const cell of cells) {
        const number = Number(cell.dataset.n);
        const latestHere = !selfMarking && number === last;
        cell.classList.toggle('called', taken.has(number) && !latestHere);
        cell.classList.toggle('latest', latestHere);
        if (!taken.has(number)) missing += 1;
        if (selfMarking) cell.firstChild.setAttribute('aria-pressed', String(taken.has(number)));
      }
      return listItem(missing === 0 ? text('row-full', {R: index + 1}) :
          text('row-needs', {R: index + 1, M: missing}), missing === 0 ? 'full' : '');
    });
    needs.replaceChildren(...lines);
    const playing = game.inPlay.has(card);
    state.textContent = text(playing ? 'in-play' : 'not-in-play');
    state.className = playing ? 'state playing' : 'state out';
    latest.textContent = last > 0 ? String(last) : '\u2013';
    latest.classList.toggle('mine', rows.some((cells) =>
      cells.some((cell) => Number(cell.dataset.n) === last)));
    count.textContent = text('call-count', {K: calls.length});
    title.textContent = gameTitle();
    const mine = game.prizes.filter((prize) => prize.cards.includes(card));
    won.replaceChildren(...(mine.length === 0 ? [listItem(text('none-yet'), 'none')] : mine.map(
        (prize) => listItem(text('prize-card', {PRIZE: prizeName(prize.kind, prize.place, game.list),
          K: prize.call}), 'prize'))));
    const scores = nightScores();
    const ours = scores.find((score) => score.card === card && score.wins.length > 0);
    yourNight.textContent = ours ? text('your-night', {PRIZES: nightText(ours)}) : '';
    yourNight.hidden = !ours;
    askOwn();
    drawOwn(ours);
    // The game's end with its winners, or the night's with its scores, until the next game.
    const end = endTitle();
    document.body.classList.toggle('night-over', night.over);
    if (night.over) document.body.classList.remove('offline');
    over.hidden = end === '';
    overTitle.textContent = end;
    winners.replaceChildren(...(night.over ?
      scores.map((score) => listItem(text('prize-news',
          {PRIZE: cardLabel(score.card), CARDS: nightText(score)}),
      score.card === card ? 'mine' : '')) :
      places().map((place) => listItem(text('prize-news', {PRIZE: place.name,
        CARDS: place.cards.length > 0 ? cardList(place.cards) : text('no-winner')}),
      place.cards.includes(card) ? 'mine' : ''))));
    drawClaims();
    if (announcer.after(told)) tones.play('call');
    speak.drawn();
  }

  // The card's own night from /card/N/night (its name, its money and its player's), asked
  // again whenever the caller's state may have changed it: a new game or its first call (the
  // price paid), the game's end, the night's, a prize (the money won) or a naming.
  const own = {now: null, asked: null};
  function ownMoment() {
    const now = screenNow();
    if (now === null) return null;
    const names = now.names || {};
    return JSON.stringify([now.game, now.calls > 0, now.end, now.final, now.namings || 0,
      names[String(card)] || '',
      now.places.map((place) => place.winners.length), nightScores().length]);
  }
  function askOwn() {
    const moment = ownMoment();
    if (moment === null || moment === own.asked) return;
    own.asked = moment;
    fetch('/card/' + card + '/night', {cache: 'no-store'}).then((answer) =>
      answer.ok ? answer.json() : null).then((got) => {
      if (got === null || got.card !== card) return;
      own.now = got;
      drawOwn(nightScores().find((score) => score.card === card && score.wins.length > 0));
    }).catch(() => {
      // Asked again at the next moment.
      own.asked = null;
    });
  }
  // The heading with the card's name, its money and its player's, and the share button.
  function ownLabel() {
    const name = own.now !== null ? own.now.name : '';
    return name === '' ? text('card', {N: card}) : text('card-named', {N: card, NAME: name});
  }
  function drawOwn(ours) {
    const heading = ownLabel();
    if (cardTitle.textContent !== heading) cardTitle.textContent = heading;
    const lines = [];
    if (own.now !== null && own.now.money) lines.push(moneyText(own.now.money));
    if (own.now !== null && own.now.player) {
      lines.push(playerMoneyText({...own.now.player, name: own.now.name}));
    }
    yourMoney.replaceChildren(...lines.map((line) => listItem(line)));
    yourMoney.hidden = lines.length === 0;
    shareBox.hidden = !(ours || lines.length > 0);
    shareButton.dataset.text = [text('share-head', {CARD: heading}),
      ours ? nightText(ours) : text('share-none'), ...lines].join('\n');
  }
  // The browser's share sheet where it has one; else the text shown selected, to copy (a
  // plain http:// room often has neither the share sheet nor the clipboard).
  function showShareText() {
    shareText.value = shareButton.dataset.text;
    shareLabel.hidden = false;
    shareText.hidden = false;
    shareText.focus();
    shareText.select();
  }
  shareButton.addEventListener('click', () => {
    const words = shareButton.dataset.text || '';
    if (typeof navigator.share === 'function') {
      navigator.share({title: text('share-head', {CARD: ownLabel()}), text: words})
          .catch((error) => {
            if (!error || error.name !== 'AbortError') showShareText();
          });
      return;
    }
    showShareText();
  });

  // The prizes that a claim may name now, [{kind, name}] by kind, in the list's order: of the
  // places the caller says a claim can win now (none once the game was abandoned or the night
  // is over), those this card has won no place of the kind of; none for a card out of play.
  function claimablePrizes() {
    const now = claimable.now;
    if (!claims || key === null || rows.length === 0 || !game.inPlay.has(card) ||
        night.over || now === null || now.game !== game.number) {
      return [];
    }
    const seen = new Set();
    return now.places.filter(({kind, winners}) => !winners.includes(card) && !seen.has(kind) &&
      seen.add(kind)).map(({kind, place}) => ({kind, name: prizeName(kind, place, game.list)}));
  }
  // While a claim waits for its answer, every button waits with it: one claim at a time.
  let sending = false;
  let shownClaims = '';
  function drawClaims() {
    const prizes = claimablePrizes();
    const shown = JSON.stringify(prizes);
    claimButtons.hidden = prizes.length === 0;
    if (shown !== shownClaims) {
      shownClaims = shown;
      claimButtons.replaceChildren(...prizes.map(({kind, name}) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'claim';
        button.dataset.prize = kind;
        button.textContent = text('claim-button', {PRIZE: name});
        button.addEventListener('click', () => claim(kind));
        return button;
      }));
    }
    for (const button of claimButtons.children) button.disabled = sending;
  }

  // Shows the claim's state; its answer is announced too, with its tone.
  function tell(words, className) {
    claimAnswer.textContent = words;
    claimAnswer.className = 'claim-answer ' + className;
    claimAnswer.hidden = false;
    if (className === 'waiting') return;
    announcer.say([words]);
    tones.play(className);
  }

  // Sends the claim of `kind` at the call the page shows, and shows the game's answer; a press
  // while a claim waits sends nothing.
  async function claim(kind) {
    if (sending) return;
    sending = true;
    drawClaims();
    try {
      await send(kind);
    } finally {
      sending = false;
      drawClaims();
    }
  }
  async function send(kind) {
    tell(text('claim-sent'), 'waiting');
    let response;
    try {
      response = await fetch('/claim', {method: 'POST', cache: 'no-store',
        headers: {'Content-Type': 'application/json'},
        body: JSON.stringify({card, key, prize: kind, call: game.calls.length, game: game.number})});
    } catch {
      tell(text('claim-failed'), 'refused');
      return;
    }
    if (response.status === 200) {
      try {
        const reply = await response.json();
        tell(reply.message, reply.holds ? 'holds' : 'refused');
      } catch {
        tell(text('claim-failed'), 'refused');
      }
    } else if (response.status === 429) {
      tell(text('too-many-claims'), 'refused');
    } else if (response.status === 404) {
      askKey(true);
    } else {
      tell(text('claim-failed'), 'refused');
    }
  }

  // The card's key: from the link (#key=K7Q2-M9XD, the sheet's QR code), which the page
  // keeps and takes out of the address at once, or kept from before, or asked for.
  const KEY = 'tombala-key:' + set + ':' + card;
  let key = null;
  function keyOfLink() {
    const found = /^#key=([^&]*)$/.exec(location.hash);
    if (!found) return null;
    history.replaceState(null, '', location.pathname + location.search);
    try {
      return decodeURIComponent(found[1]);
    } catch {
      return null;
    }
  }
  function askKey(refused) {
    key = null;
    keep(KEY, null);
    rows = [];
    table.hidden = true;
    keyRefused.textContent = refusedText;
    keyRefused.hidden = !refused;
    keyForm.hidden = false;
    draw();
    keyInput.focus();
  }
  async function useKey(given) {
    let response;
    try {
      response = await fetch('/card/' + card + '/data', {cache: 'no-store',
        headers: {'X-Card-Key': given}});
    } catch {
      setTimeout(() => useKey(given), 5000);
      return;
    }
    if (response.status === 429) {
      // The key stays in the field, so that the player only has to try again in a moment.
      keyInput.value = given;
      keyForm.hidden = false;
      keyRefused.hidden = false;
      keyRefused.textContent = text('too-many-claims');
      return;
    }
    if (response.status !== 200) {
      askKey(true);
      return;
    }
    const data = await response.json();
    key = given;
    keep(KEY, given);
    keyForm.hidden = true;
    fill(data.grid);
    draw();
  }
  // The card's three rows of nine into the blank grid: 0 an empty cell.
  function fill(grid) {
    [...table.querySelectorAll('tr')].forEach((row, r) => {
      [...row.querySelectorAll('td')].forEach((cell, c) => {
        const number = grid[r][c];
        cell.className = number === 0 ? 'empty' : '';
        cell.textContent = number === 0 ? '' : String(number);
        if (number === 0) {
          delete cell.dataset.n;
        } else {
          cell.dataset.n = String(number);
        }
      });
    });
    table.hidden = false;
    rows = cellsOf();
  }
  // The caller's news at the top while its state frame says (until the next call): who won
  // what, or that this card won, each place once. Gives what is new in it since the last draw,
  // a sentence a place, for the status region.
  let told = new Map();
  function tellFallen() {
    const shown = bannerPlaces();
    const fresh = newsSince(told, shown);
    told = fresh.told;
    const key = JSON.stringify(shown);
    if (news.dataset.shown !== key) {
      news.dataset.shown = key;
      news.replaceChildren(...shown.map((place) => {
        const ours = place.cards.includes(card);
        const item = listItem(ours ? text('you-won', {PRIZE: place.name}) :
          text('prize-news', {PRIZE: place.name, CARDS: cardList(place.cards)}), ours ? 'mine' : '');
        item.dataset.place = String(place.place);
        return item;
      }));
      news.classList.toggle('mine', news.querySelector('.mine') !== null);
    }
    news.hidden = shown.length === 0;
    return fresh.fresh.map((place) => [...news.children].find(
        (item) => item.dataset.place === String(place.place)).textContent);
  }
  function onEvent(event, id) {
    if (event.type === 'game') claimAnswer.hidden = true;
    speak.event(event, id);
  }

  // Last, once every name that draw() reads is set: a page opened without a key draws at once.
  if (claims) {
    keyForm.addEventListener('submit', (submit) => {
      submit.preventDefault();
      const typed = keyInput.value.trim();
      if (typed !== '') useKey(typed);
    });
    const given = keyOfLink() || kept(KEY);
    if (given) {
      keep(KEY, given);
      table.hidden = true;
      useKey(given);
    } else {
      askKey(false);
    }
  }

  followGame(draw, onEvent);
})();
