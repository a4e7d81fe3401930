#!/usr/bin/env python3
"""Writes content/scenes/rewards.json: the daily reward and its result, the review prompt, the
star-reward gift box, the video-for-gold popup and the toast (all on the menu's canvas), the
star counter and the share, mail, update and video buttons over the map, and the in-play star
counter that rides on the HUD's top frame. Canvas units of 720 x 1280, origin at the centre, y
up. Edit this file and run it; hand edits to the JSON file are overwritten.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "scenes", "rewards.json")

CREAM="#FFF6DA"; GOLD="#FFE27A"; LAV="#CBC2FF"
def node(name, pos=(0,0), **kw):
    n={"name":name,"position":list(pos)}
    n.update(kw); return n
def pic(name, sprite, size, pos=(0,0), ray=False, **kw):
    img={"sprite":sprite}
    if not ray: img["raycastTarget"]=False
    return node(name,pos,image=img,size=list(size),**kw)
def label(name, text, fs, pos=(0,0), color=CREAM, code=None, caption=None, maxw=None, align="center", frame=None):
    """A label; words from the tables get a frame (width, height) they shrink to fit."""
    t={"text":text,"fontSize":fs,"color":color,"align":align}
    if code is not None: t["code"]=code
    if caption: t["caption"]=caption
    if maxw: t["maxWidth"]=maxw
    n=node(name,pos,text=t)
    if frame: n["size"]=list(frame)
    return n
def button(name, sprite, size, pos, children=(), **kw):
    n=pic(name,sprite,size,pos,ray=True,button={"interactable":True},**kw)
    if children: n["children"]=list(children)
    return n
def popin(name):
    return {"kind":"Scale","name":name,"from":[0.7,0.7,1],"to":[1,1,1],"duration":0.25,"curve":"EaseOut","ignoreTimeScale":True}
def fadein(name):
    return {"kind":"Alpha","name":name,"from":0,"to":1,"duration":0.2,"curve":"EaseOut","ignoreTimeScale":True}
def ribbon(name, text, pos, **kw):
    return pic(name+"Ribbon","ui_ribbon",(500,110),pos,children=[label(name,text,40,(0,8),GOLD,maxw=420,frame=(420,60),**kw)])

# Daily reward: seven cards, four over three.
prizes=[("coin_icon","400"),("coin_icon","500"),("item_hammer","×1"),("coin_icon","600"),
        ("coin_icon","700"),("item_rainbow","×1"),("reward_box_closed","?")]
cards=[]
for d,(icon,amount) in enumerate(prizes):
    x=[-225,-75,75,225,-150,0,150][d]; y=105 if d<4 else -85
    cards.append(pic(f"imageDailyRewardDay{d}","ui_panel_small",(132,164),(x,y),children=[
        label(f"textDailyRewardDay{d}",str(d+1),26,(0,56),LAV),
        pic(f"imageDailyRewardPrize{d}",icon,(64,64),(0,6)),
        label(f"textDailyRewardPrize{d}",amount,28,(0,-50),GOLD),
        pic(f"objGetDailyRewardMark{d}","hud_clear_check",(70,70),(0,0),active=False,tweens=[
            {"kind":"Scale","name":f"tweenScaleGetDailyReward{d}","from":[1.8,1.8,1],"to":[1,1,1],"duration":0.35,"curve":"EaseOut","ignoreTimeScale":True},
            {"kind":"Alpha","name":f"tweenAlphaGetDailyReward{d}","from":0,"to":1,"duration":0.35,"curve":"EaseOut","ignoreTimeScale":True}]),
    ]))
daily=pic("objDailyRewardPopup","ui_panel",(660,600),(0,20),active=False,tweens=[popin("tweenScaleDailyRewardPopup")],children=[
    ribbon("textDailyTitle","Daily Bonus",(0,300)),
    *cards,
    label("textDailyRewardHint","Come back every day for a new bonus!",26,(0,-230),LAV,caption="DailyRewardHint",maxw=580,frame=(580,44)),
])
result=pic("objDailyRewardResultPopup","ui_panel",(560,540),(0,20),active=False,tweens=[popin("tweenScaleDailyRewardResultPopup")],children=[
    ribbon("textDailyResultTitle","Daily Bonus",(0,270)),
    pic("imageDailyRewardPlate","ui_panel_small",(220,220),(0,60)),
    # The prize picture takes its own size (coin or item icon); the frame scales it up.
    node("imageDailyRewardFrame",(0,60),scale=[2.0,2.0,1],children=[pic("imageDailyReward","coin_icon",(64,64),(0,0))]),
    label("textDailyReward","",60,(0,-95),GOLD),
    button("btnDailyRewardClose","ui_button_green",(260,100),(0,-190),[label("textDailyResultOK","OK",40,(0,4),frame=(220,60))]),
])
review=pic("objEventPopup","ui_panel",(620,540),(0,20),active=False,tweens=[popin("tweenScaleEventPopup")],children=[
    ribbon("textReviewPopupTitle","Are you having fun?",(0,280),code=1),
    *[pic(f"imageReviewStar{i}","hud_score_star_full",(72,72),(-160+80*i,120)) for i in range(5)],
    label("textReviewPopupText","Would you like to rate & review game now ?",32,(0,10),CREAM,code=2,maxw=540,frame=(540,130)),
    button("btnReviewClose","ui_button_grey",(240,100),(-135,-170),[label("textReviewLater","Later",36,(0,4),code=9,maxw=220,frame=(220,60))]),
    button("btnReviewOK","ui_button_green",(240,100),(135,-170),[label("textReviewRateNow","Rate now",36,(0,4),code=10,maxw=220,frame=(220,60))]),
])
cardsStar=[]
for i,x in enumerate([-125,125]):
    cardsStar.append(pic(f"imageStarRewardCard{i}","ui_panel_small",(190,190),(x,-120),active=False,tweens=[
        {"kind":"Scale","name":f"tweenScaleStarRewardCard{i}","from":[0.2,0.2,1],"to":[1,1,1],"duration":0.3,"curve":"EaseOut","ignoreTimeScale":True},
        {"kind":"Position","name":f"tweenPositionStarRewardCard{i}","from":[0,110],"to":[x,-120],"duration":0.3,"curve":"EaseOut","ignoreTimeScale":True}],
        children=[node(f"imageStarRewardCardIconFrame{i}",(0,-10),scale=[1.05,1.05,1],children=[pic(f"imageStarRewardCardIcon{i}","coin_icon",(64,64),(0,0))])]))
star=pic("objStarRewardPopup","ui_panel",(640,720),(0,20),active=False,tweens=[popin("tweenScaleStarRewardPopup")],children=[
    ribbon("textStarRewardTitle","Star reward",(0,330),caption="RewardStarTitle"),
    pic("imageStarRewardBox","reward_box_closed",(230,230),(0,110),tweens=[
        {"kind":"Position","name":"tweenPositionRewardBox","from":[0,760],"to":[0,110],"duration":0.4,"curve":"EaseOut","ignoreTimeScale":True},
        {"kind":"Scale","name":"tweenScaleStarRewardBoxEffect","from":[1.3,1.3,1],"to":[1,1,1],"duration":0.3,"curve":"EaseOut","ignoreTimeScale":True}]),
    *cardsStar,
    button("objStarRewardOKButton","ui_button_green",(260,100),(0,-290),[label("textStarRewardOpen","Open",40,(0,4),caption="StarRewardOpen",maxw=240,frame=(240,60))]),
    button("objStarRewardCloseButton","ui_button_green",(260,100),(0,-290),[label("textStarRewardClose","OK",40,(0,4),caption="StarRewardClose",maxw=240,frame=(240,60))],active=False),
])
step=pic("objRewardStepPopup","ui_panel",(600,500),(0,20),active=False,tweens=[popin("tweenScaleRewardStepPopup")],children=[
    label("textRewardStep","Get reward below after watching video Ad?",32,(0,150),CREAM,code=43,maxw=520,frame=(520,120)),
    pic("imageRewardStepCoin","coin_icon",(96,96),(-60,20)),
    label("textRewardStepGold","200",52,(50,20),GOLD),
    button("buttonRewardToGold","ui_button_blue",(300,100),(0,-140),[pic("buttonRewardToGoldIcon","ui_btn_video",(64,64),(-100,4)),
        label("buttonRewardToGoldCaption","Free",40,(26,4),caption="RewardFree",maxw=180,frame=(180,60))]),
    button("buttonRewardStepClose","ui_btn_close",(96,96),(262,212)),
])
# Star counter and outward buttons over the map.
mapui=node("objMenuRewardMapUI",(0,0),children=[
    button("buttonShare","ui_btn_share",(84,84),(300,200)),
    button("buttonMail","ui_btn_mail",(84,84),(300,100)),
    button("buttonUpdateGame","ui_btn_cloud_down",(84,84),(300,0)),
])
gameui=node("objStarRewardGameUI",(250,370),children=[
    pic("textstarRewardGameBack","hud_stage_label_back",(150,46),(14,0)),
    pic("imageStarRewardGameStar","hud_score_star_full",(44,44),(-52,2)),
    label("textstarRewardGame","0 /5",26,(22,1),GOLD),
])
# Two lines fit (a saved replay names its file); a longer line is drawn smaller, never cut.
toast=pic("objToast","ui_white",(640,100),(0,-440),active=False,children=[label("textToast","",28,(0,2),CREAM,maxw=610,frame=(610,88))])
toast["image"]["color"]=[0.06,0.04,0.16,0.88]
bg=pic("objRewardBackgroundBlack","ui_white",(760,2200),(0,0),ray=True,active=False)
bg["image"]["color"]=[0.03,0.01,0.1,0.6]
def dimmed(popup):
    d=pic(popup["name"]+"Dim","ui_white",(2400,4000),(0,-popup["position"][1]),ray=True)
    d["image"]["color"]=[0.03,0.01,0.1,0.6]
    popup["children"].insert(0,d)
for p in (review,star): dimmed(p)
scene={"name":"MenuRewardUI","canvas":{"referenceResolution":[720,1280],"match":0},"children":[
    mapui, gameui,
    node("objMenuRewardPopups",(0,0),children=[bg,daily,result,review,star,toast])]}
with open(OUT, "w", encoding="utf-8") as f:
    json.dump(scene, f, indent=1, ensure_ascii=False)
    f.write("\n")
