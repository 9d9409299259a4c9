// The board: the latest number large, the calls before it, the 90 numbers marked, the game's
// prizes and winners by name, where the night is in its programme; the caller's banner across
// the screen while its state frame says (until the next call), the winners, the night's scores
// with their money and the programme's next game once the game is over, the night's account
// and record once it is over, a notice while the caller
// is gone, and with sound on, every new call and prize spoken (roomSound, game.js).
'use strict';

(() => {
  const latest = document.getElementById('latest');
  const count = document.getElementById('count');
  const before = document.getElementById('before');
  const prizes = document.getElementById('prizes');
  const title = document.getElementById('title');
  const banner = document.getElementById('banner');
  const over = document.getElementById('over');
  const overTitle = document.getElementById('over-title');
  const winners = document.getElementById('winners');
  const scores = document.getElementById('scores');
  const button = document.getElementById('sound');
  const tap = document.getElementById('tap');
  const countdown = document.getElementById('timer');
  const scoresTitle = document.getElementById('scores-title');
  const programme = document.getElementById('programme');
  const next = document.getElementById('next');
  const account = document.getElementById('account');
  const accountLine = document.getElementById('account-line');
  const record = document.getElementById('record');
  const recordGames = document.getElementById('record-games');
  const splitRule = document.getElementById('split-rule');
  const announcer = gameAnnouncer(document.getElementById('said'));
  const cells = [];
  for (let number = 1; number <= 90; ++number) cells[number] = document.getElementById('n' + number);

  // The night's scores in columns of at most this many lines.
  const MOST_SCORE_ROWS = 10;

  function draw() {
    const told = drawBanner();
    const calls = game.calls;
    const last = calls.length > 0 ? calls[calls.length - 1] : 0;
    latest.textContent = last > 0 ? String(last) : '\u2013';
    count.textContent = text('call-count', {K: calls.length});
    before.replaceChildren(...calls.slice(Math.max(0, calls.length - 6), -1).reverse()
        .map((number) => listItem(String(number))));
    const called = new Set(calls);
    for (let number = 1; number <= 90; ++number) {
      cells[number].classList.toggle('called', called.has(number) && number !== last);
      cells[number].classList.toggle('latest', number === last);
    }
    drawTitle();
    const newest = newestPlace();
    prizes.replaceChildren(...places().map((place, index) => {
      const won = place.cards.length > 0;
      const item = pairItem(place.name, 'kind', won ? '' : text('still-open'),
          won ? 'cards' : 'cards open');
      if (won) item.lastChild.append(...cardNames(place.cards));
      if (index + 1 === newest) item.className = 'newest';
      return item;
    }));
    // The end of the game, or of the night, across the screen until the next game.
    const end = endTitle();
    document.body.classList.toggle('night-over', night.over);
    if (night.over) document.body.classList.remove('offline');
    over.hidden = end === '';
    overTitle.textContent = end;
    winners.replaceChildren(...(night.over ? [] : places().map((place) => {
      const item = pairItem(place.name, 'kind', place.cards.length > 0 ? '' : text('no-winner'),
          'cards');
      item.lastChild.append(...cardNames(place.cards));
      return item;
    })));
    const scored = nightScores();
    const money = nightMoney();
    const lines = scored.map((score) => {
      const own = cardMoney(score.card);
      const won = nightText(score);
      return listItem(text('prize-news', {PRIZE: cardLabel(score.card),
        CARDS: own === null ? won : [won, moneyText(own)].filter((part) => part !== '').join(' · ')}));
    });
    if (money !== null) {
      lines.push(...money.players.map((player) => listItem(playerMoneyText(player), 'player')));
    }
    scores.replaceChildren(...lines);
    const heading = text(scoresFinal() ? 'night-scores' : 'night-scores-so-far');
    if (scoresTitle.textContent !== heading) scoresTitle.textContent = heading;
    // Two columns, more for a long night, each as wide as its lines and centred together
    // under their heading, filled down first.
    const columns = Math.max(2, Math.ceil(lines.length / MOST_SCORE_ROWS));
    scores.style.setProperty('--rows', String(Math.max(1, Math.ceil(lines.length / columns))));
    scoresTitle.hidden = scores.children.length === 0;
    const where = programmeTitle();
    programme.hidden = where === '';
    if (programme.textContent !== where) programme.textContent = where;
    // The next game of the programme at a game's end, never at the night's.
    const coming = gameEnd() === 'over' ? nextGameText() : '';
    next.hidden = coming === '';
    next.textContent = coming;
    // The night's account and record once it is over.
    const games = night.over ? nightRecord() : [];
    account.hidden = !(night.over && money !== null);
    accountLine.textContent = money === null ? '' : text('account-line', {PAID: money.paidIn,
      WON: money.won, NOT_GIVEN: money.notGiven, HOST: money.leftToHost});
    record.hidden = games.length === 0;
    splitRule.hidden = money === null;
    recordGames.replaceChildren(...games.map((played) => {
      const one = document.createElement('section');
      one.className = 'record-game';
      const heading = document.createElement('h4');
      heading.textContent = played.abandoned ? text('abandoned', {G: played.game}) :
        text('game-number', {G: played.game});
      const list = document.createElement('ul');
      list.append(...played.lines.map((line) => listItem(line)));
      one.append(heading, list);
      return one;
    }));
    announcer.after(told);
    speak.drawn();
  }

  // "Card 6, Card 8", each card's name a span of its own that never breaks across lines.
  function cardNames(cards) {
    return cards.flatMap((card, index) => {
      const one = document.createElement('span');
      // A card with a name may wrap inside its name, which may be long.
      one.className = nameOf(card) === '' ? 'card' : 'card named';
      one.textContent = cardLabel(card);
      return index > 0 ? [', ', one] : [one];
    });
  }

  // The game's title, each prize's name a span of its own that never breaks across lines
  // ("First çinko" never ends one line with "First").
  let titled = '';
  function drawTitle() {
    const {before, names, after} = gameTitleParts();
    const shown = JSON.stringify([before, names, after]);
    if (shown === titled) return;
    titled = shown;
    const parts = [before];
    names.forEach((name, index) => {
      const span = document.createElement('span');
      span.className = 'prize';
      span.textContent = name;
      parts.push(...(index > 0 ? [TITLE_SEPARATOR] : []), span);
    });
    parts.push(after);
    title.replaceChildren(...parts);
  }

  // The caller's banner: each place it tells now, its name and the winning cards across the
  // screen, the places of one call standing together. Gives what is new in it since the last
  // draw, a sentence a place, for the status region.
  let told = new Map();
  function drawBanner() {
    const shown = bannerPlaces();
    const news = newsSince(told, shown);
    told = news.told;
    const key = JSON.stringify(shown);
    if (banner.dataset.shown !== key) {
      banner.dataset.shown = key;
      banner.replaceChildren(...shown.map(win));
      banner.classList.toggle('several', shown.length > 1);
      // A place that fell with a call before the latest (a claim in the grace) stands as a band
      // below the latest number, which it must not hide.
      banner.classList.toggle('band', shown.some((place) => place.call < game.calls.length));
    }
    banner.hidden = shown.length === 0;
    return news.fresh.map((place) => text('prize-news', {PRIZE: place.name,
      CARDS: cardList(place.cards)}));
  }
  function win(place) {
    const item = document.createElement('div');
    item.className = 'win';
    const name = document.createElement('span');
    name.className = 'kind';
    name.textContent = place.name;
    // Each card apart, so that several winners wrap between cards and never inside one.
    const cards = document.createElement('span');
    cards.className = 'cards';
    cards.append(...place.cards.map((number) => {
      const one = document.createElement('span');
      if (nameOf(number) !== '') one.className = 'named';
      one.textContent = cardLabel(number);
      return one;
    }));
    item.append(name, cards);
    item.dataset.place = String(place.place);
    return item;
  }

  const speak = roomSound(button, tap);

  function onEvent(event, id) {
    speak.event(event, id);
  }

  // The timer under the latest number: the seconds to the next one, or paused; nothing
  // without a timer, once the game is over, and while the caller is gone.
  function showTimer() {
    const running = timer.state === 'running';
    const words = running ? text('timer-in', {S: timerSeconds()}) :
      timer.state === 'paused' ? text('timer-paused') : '';
    countdown.hidden = words === '' || endTitle() !== '';
    if (countdown.textContent !== words) countdown.textContent = words;
    countdown.classList.toggle('paused', timer.state === 'paused');
  }
  setInterval(showTimer, 200);

  followGame(draw, onEvent);
})();
